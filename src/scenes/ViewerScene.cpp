#include "scenes/ViewerScene.h"

#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Animation.h"
#include "engine/render/DynamicGI.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Slider.h"
#include "scenes/ViewerControls.h"
#include "scenes/ViewerFlyCamera.h"
#include "scenes/ViewerWorld.h"

namespace scenes {
namespace {

using namespace engine;
namespace ui = engine::ui;

struct StartState {
    GraphicsMode mode = GraphicsMode::Fancy;
    bool night = false;
};

StartState ReadStartState() {
    StartState s;
    const char* env = std::getenv("BLOCKWORLD_VIEWER");
    std::string v = env ? env : "";
    if (v.find("fast") != std::string::npos) s.mode = GraphicsMode::Fast;
    if (v.find("insane") != std::string::npos) s.mode = GraphicsMode::Insane;
    s.night = v.find("night") != std::string::npos;
    return s;
}

std::shared_ptr<Material> SkyMaterial(const std::string& texture, Color horizon, float stars, float sunSize) {
    auto m = Material::Create(ShaderKind::Skybox, Texture2D::Load(texture));
    if (auto tex = m->mainTexture()) tex->wrapMode = TextureWrapMode::Clamp;
    m->SetColor("_HorizonColor", horizon);
    m->SetFloat("_Stars", stars);
    m->SetFloat("_SunSize", sunSize);
    return m;
}

ChunkColors FaceColors() {
    ChunkColors c;
    c.up = {1.0f, 1.0f, 1.0f, 1};
    c.down = {0.5f, 0.5f, 0.5f, 1};
    c.right = {0.8f, 0.8f, 0.8f, 1};
    c.left = {0.7f, 0.7f, 0.7f, 1};
    c.front = {0.9f, 0.9f, 0.9f, 1};
    c.back = {0.6f, 0.6f, 0.6f, 1};
    c.shade = {0.25f, 0.25f, 0.25f, 0};
    return c;
}

ViewerWorld* MakeWorld(GraphicsMode mode) {
    auto atlas = Texture2D::Load("textures/atlas");
    if (atlas) {
        atlas->filterMode = FilterMode::Point;
        atlas->wrapMode = TextureWrapMode::Clamp;
    }
    auto* obj = GameObject::Create("World");
    return obj->AddComponent<ViewerWorld>([&](ViewerWorld& w) {
        w.setGrid(ViewerWorld::Generate(6, 4, 4242));
        w.colors = FaceColors();
        w.fastChunkMat = Material::Create(ShaderKind::ChunkFast, atlas);
        w.standardChunkMat = Material::Create(ShaderKind::ChunkStandard, atlas);
        w.epicChunkMat = Material::Create(ShaderKind::ChunkFancy, atlas);
        w.SetMode(mode);
    });
}

// Above the middle of the world's west side, looking east over it and a little down.
GameObject* MakeCamera(const BlockGrid& grid) {
    auto* obj = GameObject::Create("Main Camera");
    obj->tag = "MainCamera";
    int x = grid.width() / 6, z = grid.width() / 6;
    float ground = static_cast<float>(std::max(grid.TopSolidY(x, z), 20));
    obj->transform()->setPosition({static_cast<float>(x), ground + 16, static_cast<float>(z)});
    obj->transform()->setEulerAngles({24, 45, 0});
    obj->AddComponent<Camera>([](Camera& c) {
        c.fieldOfView = 65;
        c.farClipPlane = 400;
    });
    obj->AddComponent<Bloom>();
    obj->AddComponent<MotionBlur>();
    obj->AddComponent<AmbientOcclusion>();
    obj->AddComponent<ViewerFlyCamera>();
    return obj;
}

Light* MakeSun() {
    auto* obj = GameObject::Create("Sun");
    obj->transform()->setEulerAngles({50, -30, 0});
    return obj->AddComponent<Light>([](Light& l) { l.shadowStrength = 1; });
}

// A pick-up sprite floating over the ground, facing the camera, bobbing by an animation.
void MakePickup(glm::vec3 at) {
    auto* obj = GameObject::Create("pickup");
    obj->transform()->setPosition(at);
    obj->transform()->setLocalScale(glm::vec3(2.5f));
    obj->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
        auto tex = Texture2D::Load("textures/icons/sword_diamond");
        if (tex) tex->filterMode = FilterMode::Point;
        s.sprite = Sprite::Create(tex, Rect(0, 0, 32, 32), {0.5f, 0.5f}, 32);
        s.billboard = true;
    });
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "bob";
    clip->wrapMode = WrapMode::Loop;
    AnimationCurve bob;
    bob.AddKey({0, at.y, 0, 0});
    bob.AddKey({1, at.y + 0.6f, 0, 0});
    bob.AddKey({2, at.y, 0, 0});
    clip->SetCurve("", AnimatedProperty::LocalPositionY, bob);
    obj->AddComponent<Animation>([clip](Animation& a) { a.clip = clip; });
}

ui::Text* MakeText(GameObject* canvas, const std::string& text, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   int fontSize, ui::TextAnchor align) {
    auto* obj = ui::CreateUIObject("text", canvas);
    auto* rt = obj->GetComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return obj->AddComponent<ui::Text>([&](ui::Text& t) {
        t.text = text;
        t.fontSize = fontSize;
        t.alignment = align;
    });
}

ui::Image* MakeImage(GameObject* parent, const std::string& sprite, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    auto* obj = ui::CreateUIObject("image", parent);
    auto* rt = obj->GetComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return obj->AddComponent<ui::Image>([&](ui::Image& i) { i.sprite = sprite.empty() ? nullptr : Sprite::Load(sprite); });
}

void Stretch(GameObject* obj) {
    auto* rt = obj->GetComponent<ui::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    rt->anchoredPosition = {0, 0};
}

// A field-of-view slider: background, fill and handle.
void MakeSlider(GameObject* canvas, Camera* camera) {
    auto* back = MakeImage(canvas, "textures/ui/bar_back", {1, 0}, {-24, 96}, {260, 18});
    auto* fill = MakeImage(back->gameObject(), "textures/ui/bar_fill", {0, 0.5f}, {0, 0}, {0, 0});
    Stretch(fill->gameObject());
    auto* handle = MakeImage(back->gameObject(), "textures/ui/joystick_knob", {0, 0.5f}, {0, 0}, {28, 28});
    auto* slider = back->gameObject()->AddComponent<ui::Slider>([&](ui::Slider& s) {
        s.fillRect = fill->GetComponent<ui::RectTransform>();
        s.handleRect = handle->GetComponent<ui::RectTransform>();
        s.minValue = 40;
        s.maxValue = 90;
    });
    slider->setValue(camera->fieldOfView);
    Ref<Camera> cam = camera;
    slider->onValueChanged.AddListener([cam](float v) {
        if (cam) cam->fieldOfView = v;
    });
    MakeText(canvas, "视野 Field of view", {1, 0}, {-24, 112}, {260, 30}, 20, ui::TextAnchor::LowerLeft);
}

void MakeModeButton(GameObject* canvas, ViewerControls* controls) {
    auto* image = MakeImage(canvas, "textures/ui/button", {1, 0}, {-24, 24}, {260, 52});
    image->type = ui::Image::Type::Sliced;
    auto* button = image->gameObject()->AddComponent<ui::Button>();
    Ref<ViewerControls> c = controls;
    button->onClick.AddListener([c] {
        if (c) c->NextMode();
    });
    auto* label = MakeText(image->gameObject(), "切换画质 Graphics mode", {0.5f, 0.5f}, {0, 0}, {260, 52}, 22,
                           ui::TextAnchor::MiddleCenter);
    Stretch(label->gameObject());
}

void MakeInterface(ViewerControls* controls, Camera* camera) {
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    canvas->AddComponent<ui::CanvasScaler>([](ui::CanvasScaler& s) {
        s.uiScaleMode = ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s.referenceResolution = {1280, 720};
        s.matchWidthOrHeight = 0.5f;
    });
    controls->fpsText = MakeText(canvas, "FPS: 0", {0, 1}, {16, -10}, {300, 36}, 28, ui::TextAnchor::UpperLeft);
    controls->stateText = MakeText(canvas, "", {0, 1}, {16, -46}, {600, 30}, 22, ui::TextAnchor::UpperLeft);
    MakeText(canvas, "方块世界 Blockworld", {0.5f, 1}, {0, -10}, {500, 40}, 30, ui::TextAnchor::UpperCenter);
    MakeText(canvas, "WASD 移动 move · 拖动 drag: look · G 画质 mode · N 昼夜 day/night · B 粒子 crumbs", {0, 0},
             {16, 12}, {900, 28}, 18, ui::TextAnchor::LowerLeft);
    MakeText(canvas, "下一次粒子 Next crumbs", {1, 0}, {-24, 164}, {260, 28}, 20, ui::TextAnchor::LowerLeft);
    auto* barBack = MakeImage(canvas, "textures/ui/bar_back", {1, 0}, {-24, 146}, {260, 16});
    auto* bar = MakeImage(barBack->gameObject(), "textures/ui/bar_fill", {0, 0}, {0, 0}, {0, 0});
    Stretch(bar->gameObject());
    bar->type = ui::Image::Type::Filled;
    bar->fillMethod = ui::Image::FillMethod::Horizontal;
    controls->burstBar = bar;
    MakeSlider(canvas, camera);
    MakeModeButton(canvas, controls);
}

}  // namespace

void BuildViewerScene() {
    StartState start = ReadStartState();
    RenderSettings::Reset();
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogDensity = 0.012f;

    ViewerWorld* world = MakeWorld(start.mode);
    GameObject* cameraObject = MakeCamera(world->grid());
    Light* sun = MakeSun();
    RenderSettings::sun = sun;

    // Where the view falls on the ground: the pick-up floats there, crumbs burst there.
    glm::vec3 eye = cameraObject->transform()->position();
    glm::vec3 ahead = eye + cameraObject->transform()->forward() * 16.0f;
    int groundY = world->grid().TopSolidY(static_cast<int>(ahead.x), static_cast<int>(std::ceil(ahead.z)));
    MakePickup({ahead.x - 2, static_cast<float>(groundY) + 3.0f, ahead.z - 2});

    auto* controlsObject = GameObject::Create("Viewer");
    auto* controls = controlsObject->AddComponent<ViewerControls>([&](ViewerControls& c) {
        c.world = world;
        c.camera = cameraObject->GetComponent<Camera>();
        c.sun = sun;
        c.bloomEffect = cameraObject->GetComponent<Bloom>();
        c.motionBlurEffect = cameraObject->GetComponent<MotionBlur>();
        c.occlusionEffect = cameraObject->GetComponent<AmbientOcclusion>();
        c.daySky = SkyMaterial("textures/sky_day", {0.74f, 0.86f, 1.0f, 1}, 0, 0.05f);
        c.nightSky = SkyMaterial("textures/sky_night", {0.08f, 0.12f, 0.23f, 1}, 1, 0);
        c.particleMaterial = Material::Create(ShaderKind::Particle);
        c.burstPoint = ahead;
        c.night = start.night;
    });
    MakeInterface(controls, cameraObject->GetComponent<Camera>());
}

}  // namespace scenes
