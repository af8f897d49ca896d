#include "scenes/GameSceneKit.h"

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Resources.h"
#include "engine/render/AmbientOcclusion.h"
#include "engine/render/Bloom.h"
#include "engine/render/MotionBlur.h"
#include "engine/ui/RectTransform.h"
#include "host/Constant.h"
#include "items/New_BagManager.h"
#include "player/FixedJoystick.h"
#include "player/PlayerController.h"
#include "player/PlayerIO.h"
#include "scenes/UiKit.h"
#include "survival/New_PlayerManager.h"
#include "ui/PauseMenu.h"
#include "ui/SoundManager.h"
#include "world/SkyboxManager.h"
#include "world/World.h"

namespace scenes {

using namespace engine;
namespace eui = engine::ui;
using eui::TextAnchor;

namespace {
const Color kShade{0, 0, 0, 0.55f};
}  // namespace

std::vector<std::shared_ptr<AudioClip>> AllSounds() {
    std::vector<std::shared_ptr<AudioClip>> clips;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Resources::assetsPath() / "sounds", ec)) {
        if (entry.path().extension() != ".wav" && entry.path().extension() != ".ogg") continue;
        if (auto clip = AudioClip::Load("sounds/" + entry.path().stem().string())) clips.push_back(clip);
    }
    return clips;
}

LoadingScreen MakeLoadingScreen(GameObject* canvas) {
    auto* panel = ui::MakePanel(canvas, "LoadingScreen", {0.12f, 0.09f, 0.07f, 1});
    auto* shadow = ui::MakeText(panel->gameObject(), "", {0.5f, 0.5f}, {3, -3}, {900, 80}, 44, TextAnchor::MiddleCenter);
    shadow->color = {0, 0, 0, 0.8f};
    auto* caption = ui::MakeText(panel->gameObject(), "Blockworld 方块世界", {0.5f, 0.5f}, {0, 0}, {900, 80}, 44, TextAnchor::MiddleCenter);
    return {panel->gameObject(), caption, shadow};
}

FixedJoystick* MakeJoystick(GameObject* canvas) {
    auto* ring = ui::MakeImage(canvas, "Joystick", "textures/ui/joystick_ring", {0, 0}, {170, 170}, {220, 220});
    ring->rectTransform()->pivot = {0.5f, 0.5f};  // the ring's position is its centre
    auto* knob = ui::MakeImage(ring->gameObject(), "Knob", "textures/ui/joystick_knob", {0.5f, 0.5f}, {0, 0}, {96, 96});
    knob->raycastTarget = false;
    return ring->gameObject()->AddComponent<FixedJoystick>([&](FixedJoystick& j) {
        j.background = ring->rectTransform();
        j.handle = knob->rectTransform();
    });
}

eui::Toggle* MakeToggle(GameObject* canvas, const std::string& name, const std::string& label, glm::vec2 position) {
    auto* back = ui::MakeImage(canvas, name, "textures/ui/button_round", {1, 1}, position, {110, 110});
    auto* check = ui::MakeImage(back->gameObject(), "On", "textures/ui/slot_selected", {0.5f, 0.5f}, {0, 0}, {110, 110});
    check->raycastTarget = false;
    auto* text = ui::MakeText(back->gameObject(), label, {0.5f, 0.5f}, {0, 0}, {110, 110}, 24, TextAnchor::MiddleCenter);
    text->raycastTarget = false;
    auto* toggle = back->gameObject()->AddComponent<eui::Toggle>([&](eui::Toggle& t) { t.graphic = check; });
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

PauseMenu* MakePauseMenu(GameObject* canvas) {
    auto* menu = ui::MakePanel(canvas, "PauseMenu", kShade);
    auto* main = ui::MakeImage(menu->gameObject(), "Main", "", {0.5f, 0.5f}, {0, 0}, {360, 300});
    main->color = {0, 0, 0, 0};
    auto* options = ui::MakeImage(menu->gameObject(), "Options", "", {0.5f, 0.5f}, {0, 0}, {360, 300});
    options->color = {0, 0, 0, 0};
    auto* pause = GameObject::Create("PauseMenuLogic")->AddComponent<PauseMenu>([&](PauseMenu& p) {
        p.menuObj = menu->gameObject();
        p.mainObj = main->gameObject();
        p.optionsObj = options->gameObject();
    });
    Ref<PauseMenu> m = pause;
    auto call = [m](void (PauseMenu::*f)()) {
        return [m, f] {
            if (m) (m.get()->*f)();
        };
    };
    ui::MakeText(main->gameObject(), "暂停 Paused", {0.5f, 1}, {0, 60}, {360, 56}, 40, TextAnchor::MiddleCenter);
    ui::MakeButton(main->gameObject(), "Resume", "继续 Resume", {0.5f, 1}, {0, -10}, {320, 64}, call(&PauseMenu::UnPauseGame));
    ui::MakeButton(main->gameObject(), "Options", "选项 Options", {0.5f, 1}, {0, -90}, {320, 64}, call(&PauseMenu::ViewOptions));
    ui::MakeButton(main->gameObject(), "Title", "返回标题 Title", {0.5f, 1}, {0, -170}, {320, 64}, call(&PauseMenu::QuitToTitle));
    auto label = [&](eui::Button* b) { return b->gameObject()->GetComponentInChildren<eui::Text>(); };
    pause->graphicsTexts = {label(ui::MakeButton(options->gameObject(), "Graphics", "", {0.5f, 1}, {0, -10}, {320, 64},
                                                 call(&PauseMenu::ChangeGraphicsMode)))};
    pause->musicTexts = {label(ui::MakeButton(options->gameObject(), "Music", "", {0.5f, 1}, {0, -90}, {320, 64},
                                              call(&PauseMenu::ToggleMusic)))};
    pause->invMouseTexts = {label(ui::MakeButton(options->gameObject(), "InvertMouse", "", {0.5f, 1}, {0, -170}, {320, 64},
                                                 call(&PauseMenu::ToggleInvertMouse)))};
    ui::MakeButton(options->gameObject(), "Back", "返回 Back", {0.5f, 1}, {0, -250}, {320, 64}, call(&PauseMenu::CloseOptions));
    ui::MakeButton(canvas, "MenuButton", "菜单", {0, 1}, {16, -16}, {110, 56}, call(&PauseMenu::ShowMenu));
    menu->gameObject()->SetActive(false);
    options->gameObject()->SetActive(false);
    return pause;
}

void MakeProgressRing(GameObject* canvas, New_PlayerManager& manager) {
    auto* ring = ui::MakeImage(canvas, "Progress", "textures/ui/progress_ring", {0, 0}, {0, 0}, {90, 90});
    ring->type = eui::Image::Type::Filled;
    ring->fillMethod = eui::Image::FillMethod::Radial360;
    ring->raycastTarget = false;
    ring->rectTransform()->pivot = {0.5f, 0.5f};
    ring->gameObject()->SetActive(false);
    manager.progressImg = ring;
    manager.progressFa = ring->gameObject();
}

GameBase BuildGameBase(const std::array<uint8_t, 9>& hotbarBlocks) {
    GameBase base;
    auto skies = MakeSkies();
    Light* sun = MakeSun();
    GameObject::Create("Constant")->AddComponent<Constant>();
    GameObject::Create("SoundManager")->AddComponent<SoundManager>([](SoundManager& s) { s.clips = AllSounds(); });
    base.skybox = GameObject::Create("Skybox")->AddComponent<SkyboxManager>([&](SkyboxManager& s) { s.skyboxMaterials = skies; });

    PlayerRig& rig = base.rig;
    rig = MakePlayer(kChunkSize * kWorldWidth, kChunkSize * kWorldHeight);
    auto* io = rig.body->AddComponent<PlayerIO>([&](PlayerIO& p) {
        p.retDel = rig.retDel;
        p.retAdd = rig.retAdd;
        p.hotbarBlocks = hotbarBlocks;
    });
    auto* controller = rig.body->AddComponent<PlayerController>([&](PlayerController& c) { c.cam = rig.camera->transform(); });
    controller->setEnabled(false);  // the world enables it once the player stands on the ground
    base.manager = rig.body->AddComponent<New_PlayerManager>();
    base.bag = GameObject::Create("BagManager")->AddComponent<New_BagManager>([&](New_BagManager& b) { b.io = io; });

    base.hud = ui::MakeCanvas("Canvas");
    MakePauseMenu(ui::MakeCanvas("MenuCanvas", 10));
    GameObject* loadingCanvas = ui::MakeCanvas("LoadingCanvas", 30);
    LoadingScreen loading = MakeLoadingScreen(loadingCanvas);

    ChunkMaterials materials = MakeChunkMaterials();
    auto music = AudioClip::Load("sounds/music_calm");
    auto* worldObject = GameObject::Create("World");
    worldObject->AddComponent<AudioSource>([&](AudioSource& a) {
        a.clip = music;
        a.loop = true;
        a.playOnAwake = false;
        a.volume = 0.4f;
    });
    auto* world = worldObject->AddComponent<World>([&](World& w) {
        w.chunkSize = kChunkSize;
        w.worldWidth = kWorldWidth;
        w.worldHeight = kWorldHeight;
        w.viewDistance = 6;
        w.player = rig.body->transform();
        w.chunk = ChunkTemplate();
        w.particles = CrumbsTemplate();
        w.particleTextures = CrumbTextures();
        w.fastChunkMat = materials.fast;
        w.standardChunkMat = materials.standard;
        w.epicImageEffectsChunkMat = materials.epic;
        w.loadingScreen = loading.screen;
        w.loadingWorldInfo = loading.caption;
        w.loadingWorldInfoShadow = loading.shadow;
        w.music = worldObject->GetComponent<AudioSource>();
        w.bloomEffect = rig.camera->GetComponent<Bloom>();
        w.motionBlurEffect = rig.camera->GetComponent<MotionBlur>();
        w.occlusionEffect = rig.camera->GetComponent<AmbientOcclusion>();
        w.sun = sun;
    });
    base.io = io;
    base.controller = controller;
    base.world = world;
    return base;
}

}  // namespace scenes
