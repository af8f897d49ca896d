/*
 * Assembles the viewer's scene from code. A start state read from the environment picks the
 * graphics mode and day or night. The world is built before the camera and the pick-up, because
 * both take their height from its grid. World, camera, sun and skies are then handed to one
 * ViewerControls, and the interface comes last since its texts, bar and button connect to those
 * controls. Callbacks left in the widgets hold a Ref and test it before use.
 */
#include "scenes/ViewerScene.h"

#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Animation.h"
#include "engine/render/DynamicGI.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "scenes/GameWorldKit.h"
#include "scenes/UiKit.h"
#include "scenes/ViewerControls.h"
#include "scenes/ViewerFlyCamera.h"
#include "scenes/ViewerWorld.h"

namespace scenes {
namespace {

using namespace engine;
namespace eui = engine::ui;

struct StartState {
    GraphicsMode mode = GraphicsMode::Fancy;
    bool night = false;
};

// Looks for words anywhere in the variable, in lower case, so the separator doesn't matter:
// "insane,night" gives Insane at night. An unset variable leaves Fancy by day, and "fancy" or
// "day" need no test because they are the defaults. When both "fast" and "insane" occur, the later
// test wins.
StartState ReadStartState() {
    StartState s;
    const char* env = std::getenv("BLOCKWORLD_VIEWER");
    std::string v = env ? env : "";
    if (v.find("fast") != std::string::npos) s.mode = GraphicsMode::Fast;
    if (v.find("insane") != std::string::npos) s.mode = GraphicsMode::Insane;
    s.night = v.find("night") != std::string::npos;
    return s;
}

ViewerWorld* MakeWorld(GraphicsMode mode) {
    ChunkMaterials materials = MakeChunkMaterials();
    auto* obj = GameObject::Create("World");
    return obj->AddComponent<ViewerWorld>([&](ViewerWorld& w) {
        w.setGrid(ViewerWorld::Generate(6, 4, 4242));
        w.colors = DefaultFaceColors();
        w.fastChunkMat = materials.fast;
        w.standardChunkMat = materials.standard;
        w.epicChunkMat = materials.epic;
        // No chunk object exists yet, so this call just records the mode. The meshing happens when
        // Awake calls SetMode again, with the grid, colours and materials already in place.
        w.SetMode(mode);
    });
}

// Above the middle of the world's west side, looking east over it and a little down.
GameObject* MakeCamera(const BlockGrid& grid) {
    auto* obj = GameObject::Create("Main Camera");
    obj->tag = "MainCamera";
    // The generated world is 6 chunks of 16 cells wide, 96 in all, so the camera stands at x = z =
    // 16. Counting the ground as at least 20 keeps it at height 36 or above even where the terrain
    // dips.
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
    // The keys hold absolute heights, which works because the pick-up has no parent. With at.y =
    // 30 it rises to 30.6 at one second and is back at 30 at two, the height of the first key, so
    // the loop has no jump.
    bob.AddKey({0, at.y, 0, 0});
    bob.AddKey({1, at.y + 0.6f, 0, 0});
    bob.AddKey({2, at.y, 0, 0});
    clip->SetCurve("", AnimatedProperty::LocalPositionY, bob);
    obj->AddComponent<Animation>([clip](Animation& a) { a.clip = clip; });
}

// A field-of-view slider: background, fill and handle.
void MakeSlider(GameObject* canvas, Camera* camera) {
    auto* back = ui::MakeImage(canvas, "Image", "textures/ui/bar_back", {1, 0}, {-24, 96}, {260, 18});
    auto* fill = ui::MakeImage(back->gameObject(), "Image", "textures/ui/bar_fill", {0, 0.5f}, {0, 0}, {0, 0});
    ui::Stretch(fill->gameObject());
    auto* handle = ui::MakeImage(back->gameObject(), "Image", "textures/ui/joystick_knob", {0, 0.5f}, {0, 0}, {28, 28});
    auto* slider = back->gameObject()->AddComponent<eui::Slider>([&](eui::Slider& s) {
        s.fillRect = fill->GetComponent<eui::RectTransform>();
        s.handleRect = handle->GetComponent<eui::RectTransform>();
        s.minValue = 40;
        s.maxValue = 90;
    });
    // The range is in place before the value: 65 on a scale of 40 to 90 lies halfway. The listener
    // is added afterwards, so this first value doesn't call it.
    slider->setValue(camera->fieldOfView);
    Ref<Camera> cam = camera;
    slider->onValueChanged.AddListener([cam](float v) {
        if (cam) cam->fieldOfView = v;
    });
    // Clear of the knob, which stands 5 units above and below the bar.
    ui::Localized(ui::MakeText(canvas, "", {1, 0}, {-24, 124}, {260, 30}, 20, eui::TextAnchor::LowerLeft), "viewer.fov");
}

void MakeModeButton(GameObject* canvas, ViewerControls* controls) {
    Ref<ViewerControls> c = controls;
    ui::Localized(ui::MakeButton(canvas, "ModeButton", " ", {1, 0}, {-24, 24}, {260, 52}, [c] {
        if (c) c->NextMode();
    }), "viewer.modeButton");
}

void MakeInterface(ViewerControls* controls, Camera* camera) {
    auto* canvas = ui::MakeCanvas("Canvas");
    controls->fpsText = ui::MakeText(canvas, "FPS: 0", {0, 1}, {16, -10}, {300, 36}, 28, eui::TextAnchor::UpperLeft);
    controls->stateText = ui::MakeText(canvas, "", {0, 1}, {16, -46}, {600, 30}, 22, eui::TextAnchor::UpperLeft);
    ui::Localized(ui::MakeText(canvas, "", {0.5f, 1}, {0, -10}, {500, 40}, 30, eui::TextAnchor::UpperCenter), "game.name");
    ui::Localized(ui::MakeText(canvas, "", {0, 0}, {16, 12}, {900, 28}, 18, eui::TextAnchor::LowerLeft), "viewer.keys");
    ui::Localized(ui::MakeText(canvas, "", {1, 0}, {-24, 164}, {260, 28}, 20, eui::TextAnchor::LowerLeft), "viewer.crumbs");
    auto* barBack = ui::MakeImage(canvas, "Image", "textures/ui/bar_back", {1, 0}, {-24, 146}, {260, 16});
    auto* bar = ui::MakeImage(barBack->gameObject(), "Image", "textures/ui/bar_fill", {0, 0}, {0, 0}, {0, 0});
    ui::Stretch(bar->gameObject());
    // The image is stretched over the whole background and shows progress by how much of it is
    // filled, so its size never has to change.
    bar->type = eui::Image::Type::Filled;
    bar->fillMethod = eui::Image::FillMethod::Horizontal;
    controls->burstBar = bar;
    MakeSlider(canvas, camera);
    MakeModeButton(canvas, controls);
}

}  // namespace

void BuildViewerScene() {
    StartState start = ReadStartState();
    auto skies = MakeSkies();

    ViewerWorld* world = MakeWorld(start.mode);
    GameObject* cameraObject = MakeCamera(world->grid());
    Light* sun = MakeSun();

    // Where the view falls on the ground: the pick-up floats there, crumbs burst there.
    glm::vec3 eye = cameraObject->transform()->position();
    glm::vec3 ahead = eye + cameraObject->transform()->forward() * 16.0f;
    // Cells span z - 1 to z, so z is rounded up: 26.3 lies in cell 27. Truncating x equals
    // rounding down here because the point has no negative x.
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
        c.daySky = skies[0];
        c.nightSky = skies[1];
        c.particleMaterial = Material::Create(ShaderKind::Particle);
        c.burstPoint = ahead;
        c.night = start.night;
    });
    MakeInterface(controls, cameraObject->GetComponent<Camera>());
}

}  // namespace scenes
