#include "scenes/CreativeScene.h"

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Resources.h"
#include "engine/render/AmbientOcclusion.h"
#include "engine/render/Bloom.h"
#include "engine/render/MotionBlur.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "host/Constant.h"
#include "items/BlockPalette.h"
#include "items/CarryPickUp.h"
#include "items/CarryPutDown.h"
#include "items/New_BagManager.h"
#include "player/CanFly.h"
#include "player/CreativeMode.h"
#include "player/FixedJoystick.h"
#include "player/InputJump.h"
#include "player/PlayerController.h"
#include "player/PlayerIO.h"
#include "scenes/GameWorldKit.h"
#include "scenes/HotbarIcons.h"
#include "scenes/UiKit.h"
#include "survival/New_PlayerManager.h"
#include "ui/Clicker.h"
#include "ui/PauseMenu.h"
#include "ui/ShowMore.h"
#include "ui/SoundManager.h"
#include "world/SkyboxManager.h"
#include "world/World.h"
#include "world/WorldStatsDisplay.h"

namespace scenes {

using namespace engine;
namespace eui = engine::ui;
using eui::TextAnchor;

namespace {

constexpr int kChunkSize = 16, kWorldWidth = 16, kWorldHeight = 5;
const Color kShade{0, 0, 0, 0.55f};

std::vector<std::shared_ptr<AudioClip>> AllSounds() {
    std::vector<std::shared_ptr<AudioClip>> clips;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Resources::assetsPath() / "sounds", ec)) {
        if (entry.path().extension() != ".wav" && entry.path().extension() != ".ogg") continue;
        if (auto clip = AudioClip::Load("sounds/" + entry.path().stem().string())) clips.push_back(clip);
    }
    return clips;
}

struct LoadingScreen {
    GameObject* screen;
    eui::Text* caption;
    eui::Text* shadow;
};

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

void MakeQuickBar(GameObject* canvas, PlayerIO& io) {
    auto* bar = ui::MakeImage(canvas, "QuickBar", "textures/ui/panel", {0.5f, 0}, {0, 8}, {9 * 72 + 16, 88});
    bar->type = eui::Image::Type::Sliced;
    // The selection frame sits behind the slots, a little larger, so the block stays visible.
    auto* indicator = ui::MakeImage(bar->gameObject(), "Indicator", "textures/ui/slot_selected", {0.5f, 0.5f},
                                    {-4 * 72.0f, 0}, {80, 80});
    indicator->raycastTarget = false;
    io.indicator = indicator->transform();
    for (int i = 0; i < 9; ++i) {
        float x = -4 * 72.0f + i * 72.0f;
        auto* slot = ui::MakeImage(bar->gameObject(), "Slot" + std::to_string(i), "textures/ui/slot", {0.5f, 0.5f},
                                   {x, 0}, {68, 68});
        slot->gameObject()->AddComponent<Clicker>([i](Clicker& c) { c.slot = i; });
        auto* icon = ui::MakeImage(slot->gameObject(), "Icon", "", {0.5f, 0.5f}, {0, 0}, {48, 48});
        icon->raycastTarget = false;
        io.hotbarBlockSprites[static_cast<size_t>(i)] = icon;
        io.indicatorXPositions[static_cast<size_t>(i)] = x;
    }
    bar->gameObject()->AddComponent<HotbarIcons>([&](HotbarIcons& h) { h.io = &io; });
}

GameObject* MakeInventory(GameObject* canvas, PlayerIO& io) {
    auto* panel = ui::MakePanel(canvas, "Inventory", {0, 0, 0, 0.7f});
    auto* sheet = ui::MakeImage(panel->gameObject(), "Sheet", "textures/ui/panel", {0.5f, 0.5f}, {0, 0}, {840, 520});
    sheet->type = eui::Image::Type::Sliced;
    ui::MakeText(sheet->gameObject(), "方块 Blocks", {0.5f, 1}, {0, -14}, {600, 44}, 32, TextAnchor::UpperCenter);
    auto* palette = panel->gameObject()->AddComponent<BlockPalette>([&](BlockPalette& p) { p.io = &io; });
    Ref<BlockPalette> choose = palette;
    auto ids = BlockPalette::PlaceableBlocks();
    for (size_t n = 0; n < ids.size(); ++n) {
        int id = ids[n];
        glm::vec2 at{40 + static_cast<float>(n % 10) * 78, -80 - static_cast<float>(n / 10) * 78};
        auto* button = ui::MakeButton(sheet->gameObject(), "Block" + std::to_string(id), "", {0, 1}, at, {70, 70},
                                      [choose, id] {
                                          if (choose) choose->Choose(id);
                                      });
        auto* icon = ui::MakeImage(button->gameObject(), "Icon", "", {0.5f, 0.5f}, {0, 0}, {50, 50});
        icon->sprite = BlockIcon(id);
        icon->raycastTarget = false;
    }
    Ref<PlayerIO> player = &io;
    ui::MakeButton(sheet->gameObject(), "Close", "关闭 Close", {0.5f, 0}, {0, 16}, {220, 56}, [player] {
        if (player) player->CloseInventory();
    });
    panel->gameObject()->SetActive(false);
    return panel->gameObject();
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

// The break and place buttons on the right, and the way to the block inventory.
void MakeActionButtons(GameObject* canvas) {
    auto* breakButton = ui::MakeButton(canvas, "Break", "挖", {1, 0}, {-210, 250}, {100, 100});
    breakButton->gameObject()->AddComponent<Carry::Scripts::CarryPickUp>();
    auto* placeButton = ui::MakeButton(canvas, "Place", "放", {1, 0}, {-320, 150}, {100, 100});
    placeButton->gameObject()->AddComponent<CarryPutDown>();
    auto* more = ui::MakeButton(canvas, "More", "更多方块", {0.5f, 0}, {430, 20}, {160, 64});
    more->gameObject()->AddComponent<ShowMore>();
}

void MakeHud(GameObject* canvas, PlayerRig& rig, PlayerIO& io, PlayerController& controller, World& world) {
    controller.fixedjoystick = MakeJoystick(canvas);
    auto* jump = ui::MakeImage(canvas, "Jump", "textures/ui/jump", {1, 0}, {-60, 120}, {130, 130});
    jump->gameObject()->AddComponent<InputJump>();
    eui::Toggle* fly = MakeToggle(canvas, "Fly", "飞行", {-24, -24});
    auto* canFly = rig.body->AddComponent<CanFly>([&](CanFly& c) { c.canFly = fly; });
    Ref<CanFly> flyRef = canFly;
    fly->onValueChanged.AddListener([flyRef](bool) {
        if (flyRef) flyRef->IfCanFly();
    });
    controller.toggleRun = MakeToggle(canvas, "Run", "跑", {-148, -24});
    MakeQuickBar(canvas, io);
    MakeActionButtons(canvas);
    auto* crosshair = ui::MakeImage(canvas, "Crosshair", "textures/ui/reticule", {0.5f, 0.5f}, {0, 0}, {36, 36});
    crosshair->raycastTarget = false;
    auto* ring = ui::MakeImage(canvas, "Progress", "textures/ui/progress_ring", {0, 0}, {0, 0}, {90, 90});
    ring->type = eui::Image::Type::Filled;
    ring->fillMethod = eui::Image::FillMethod::Radial360;
    ring->raycastTarget = false;
    ring->rectTransform()->pivot = {0.5f, 0.5f};
    ring->gameObject()->SetActive(false);
    auto* manager = rig.body->GetComponent<New_PlayerManager>();
    manager->progressImg = ring;
    manager->progressFa = ring->gameObject();
    auto* fps = ui::MakeText(canvas, "FPS: 0", {0, 1}, {140, -20}, {200, 40}, 24, TextAnchor::UpperLeft);
    fps->raycastTarget = false;
    world.gameObject()->AddComponent<WorldStatsDisplay>([fps](WorldStatsDisplay& w) { w.statsText = fps; });
    ui::MakeSaveFailedNotice();
}

}  // namespace

void BuildCreativeScene() {
    auto skies = MakeSkies();
    Light* sun = MakeSun();
    GameObject::Create("Constant")->AddComponent<Constant>();
    GameObject::Create("SoundManager")->AddComponent<SoundManager>([](SoundManager& s) { s.clips = AllSounds(); });
    GameObject::Create("Skybox")->AddComponent<SkyboxManager>([&](SkyboxManager& s) { s.skyboxMaterials = skies; });
    GameObject::Create("CreativeMode")->AddComponent<CreativeMode>();

    PlayerRig rig = MakePlayer(kChunkSize * kWorldWidth, kChunkSize * kWorldHeight);
    auto* io = rig.body->AddComponent<PlayerIO>([&](PlayerIO& p) {
        p.retDel = rig.retDel;
        p.retAdd = rig.retAdd;
        p.hotbarBlocks = {5, 13, 14, 15, 5, 23, 24, 1, 2};
    });
    auto* controller = rig.body->AddComponent<PlayerController>([&](PlayerController& c) { c.cam = rig.camera->transform(); });
    controller->setEnabled(false);  // the world enables it once the player stands on the ground
    rig.body->AddComponent<New_PlayerManager>();
    GameObject::Create("BagManager")->AddComponent<New_BagManager>([&](New_BagManager& b) { b.io = io; });

    GameObject* hud = ui::MakeCanvas("Canvas");
    MakePauseMenu(ui::MakeCanvas("MenuCanvas", 10));
    io->inventory = MakeInventory(ui::MakeCanvas("InventoryCanvas", 20), *io);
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
    MakeHud(hud, rig, *io, *controller, *world);
}

}  // namespace scenes
