/*
 * Assembles the common part of a game scene and wires its pieces to one another. BuildGameBase
 * works from the independent pieces to the dependent ones: sky, sun and sound, then the player
 * with its components, then the canvases, and last the World, which is handed references to many
 * of the others. The results travel back in GameBase, so that a scene can attach its own HUD. The
 * joystick, toggle and progress ring builders are not called by BuildGameBase; they are there for
 * the scenes to use on their canvases.
 */
#include "scenes/GameSceneKit.h"

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Resources.h"
#include "engine/render/AmbientOcclusion.h"
#include "engine/render/Bloom.h"
#include "engine/render/MotionBlur.h"
#include "engine/ui/RectTransform.h"
#include "items/New_BagManager.h"
#include "player/FixedJoystick.h"
#include "player/PlayerController.h"
#include "player/PlayerIO.h"
#include "scenes/HostKit.h"
#include "scenes/UiKit.h"
#include "survival/New_PlayerManager.h"
#include "ui/LocalizationManager.h"
#include "ui/MusicManager.h"
#include "ui/New_Loading2.h"
#include "ui/PauseMenu.h"
#include "ui/SoundManager.h"
#include "world/SkyboxManager.h"
#include "world/World.h"

namespace scenes {

using namespace engine;
namespace eui = engine::ui;
using eui::TextAnchor;

namespace {
// Translucent black, shared by the pause menu and the saving notice so that the game shows dimly
// through both.
const Color kShade{0, 0, 0, 0.55f};
}  // namespace

std::vector<std::shared_ptr<AudioClip>> AllSounds() {
    std::vector<std::shared_ptr<AudioClip>> clips;
    std::error_code ec;
    // Given an error code, the iterator's constructor does not throw for a missing folder but
    // yields an empty range, so the result is an empty list. The order of the clips is whatever
    // the file system returns, so find a clip by name rather than by index.
    for (const auto& entry : std::filesystem::directory_iterator(Resources::assetsPath() / "sounds", ec)) {
        if (entry.path().extension() != ".wav" && entry.path().extension() != ".ogg") continue;
        // Load takes the path without its extension: a file dig.ogg is requested as "sounds/dig".
        // A clip that fails to load is left out, so the list holds no null entries.
        if (auto clip = AudioClip::Load("sounds/" + entry.path().stem().string())) clips.push_back(clip);
    }
    return clips;
}

LoadingScreen MakeLoadingScreen(GameObject* canvas) {
    // The guided tips wait while an object of this name is shown.
    auto* panel = ui::MakePanel(canvas, "loading_screen", {0.12f, 0.09f, 0.07f, 1});
    // Created before the caption so that it lies beneath it, shifted 3 right and 3 down. It starts
    // empty; the World receives both texts and can fill them together.
    auto* shadow = ui::MakeText(panel->gameObject(), "", {0.5f, 0.5f}, {3, -3}, {900, 80}, 44, TextAnchor::MiddleCenter);
    shadow->color = {0, 0, 0, 0.8f};
    // The world writes its captions here; until then the game's name.
    auto* caption = ui::MakeText(panel->gameObject(), Localize("game.name"), {0.5f, 0.5f}, {0, 0}, {900, 80}, 44,
                                 TextAnchor::MiddleCenter);
    MakeLoadingBar(panel->gameObject());
    return {panel->gameObject(), caption, shadow};
}

void MakeLoadingBar(GameObject* screen) {
    // A stretched holder makes the anchors below refer to the screen's bottom edge: the bar sits
    // 150 above it and the hint 90. It also carries the New_Loading2 that is given both of them.
    auto* bar = eui::CreateUIObject("LoadingBar", screen);
    ui::Stretch(bar);
    auto* back = ui::MakeImage(bar, "Back", "textures/ui/bar_back", {0.5f, 0}, {0, 150}, {640, 22});
    auto* fill = ui::MakeImage(back->gameObject(), "Fill", "textures/ui/bar_fill", {0.5f, 0.5f}, {0, 0}, {640, 22});
    // A filled image is revealed by a fraction instead of being resized, so the fill keeps the
    // same 640 by 22 as its backing and its ends are not squashed.
    fill->type = eui::Image::Type::Filled;
    fill->fillMethod = eui::Image::FillMethod::Horizontal;
    // The hints replace this first line.
    auto* hint = ui::MakeText(bar, Localize("loading.title"), {0.5f, 0}, {0, 90}, {1000, 40}, 24, TextAnchor::MiddleCenter);
    hint->color = {0.85f, 0.85f, 0.8f, 1};
    bar->AddComponent<New_Loading2>([&](New_Loading2& l) {
        l.image = fill;
        l.tipText = hint;
        l.maxNum = kLoadingSeconds;
    });
}

FixedJoystick* MakeJoystick(GameObject* canvas) {
    auto* ring = ui::MakeImage(canvas, "Fixed Joystick", "textures/ui/joystick_ring", {0, 0}, {170, 170}, {220, 220});
    ring->rectTransform()->pivot = {0.5f, 0.5f};  // the ring's position is its centre
    auto* knob = ui::MakeImage(ring->gameObject(), "Knob", "textures/ui/joystick_knob", {0.5f, 0.5f}, {0, 0}, {96, 96});
    // Touches on the knob have to reach the ring, which carries the joystick component. The ring,
    // 220 wide and centred on 170, covers 60 to 280 from the left and bottom edges.
    knob->raycastTarget = false;
    return ring->gameObject()->AddComponent<FixedJoystick>([&](FixedJoystick& j) {
        j.background = ring->rectTransform();
        j.handle = knob->rectTransform();
    });
}

eui::Toggle* MakeToggle(GameObject* canvas, const std::string& name, const std::string& label, glm::vec2 position) {
    auto* back = ui::MakeImage(canvas, name, "textures/ui/button_round", {1, 1}, position, {110, 110});
    // On: the same round button, lit.
    auto* check = ui::MakeImage(back->gameObject(), "On", "textures/ui/button_round", {0.5f, 0.5f}, {0, 0}, {110, 110});
    // The toggle shows this tinted copy only while it is on. The label is created after it and so
    // stays readable on top of it.
    check->color = {0.55f, 0.9f, 0.45f, 1};
    check->raycastTarget = false;
    auto* text = ui::MakeText(back->gameObject(), label, {0.5f, 0.5f}, {0, 0}, {110, 110}, 24, TextAnchor::MiddleCenter);
    // Neither child takes presses, so they land on the back image, whose object holds the Toggle.
    text->raycastTarget = false;
    auto* toggle = back->gameObject()->AddComponent<eui::Toggle>([&](eui::Toggle& t) { t.graphic = check; });
    // Sets the starting state without raising the change event.
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

// The menu button sits on the HUD, so that the open menu's shade dims it with the game.
PauseMenu* MakePauseMenu(GameObject* canvas, GameObject* hud) {
    auto* menu = ui::MakePanel(canvas, "PauseMenu", kShade);
    // Two pages of equal size lie in the same place, and the menu logic switches between them.
    // They are images only to get a rectangle; alpha 0 keeps them invisible.
    auto* main = ui::MakeImage(menu->gameObject(), "Main", "", {0.5f, 0.5f}, {0, 0}, {360, 300});
    main->color = {0, 0, 0, 0};
    auto* options = ui::MakeImage(menu->gameObject(), "Options", "", {0.5f, 0.5f}, {0, 0}, {360, 300});
    options->color = {0, 0, 0, 0};
    // The logic has an object of its own because the menu panel is deactivated below, and a
    // component on the panel would be deactivated with it.
    auto* pause = GameObject::Create("PauseMenuLogic")->AddComponent<PauseMenu>([&](PauseMenu& p) {
        p.menuObj = menu->gameObject();
        p.mainObj = main->gameObject();
        p.optionsObj = options->gameObject();
    });
    // The button callbacks hold a Ref and test it before the call, so a press after the menu is
    // destroyed does nothing instead of using a dangling pointer.
    Ref<PauseMenu> m = pause;
    auto call = [m](void (PauseMenu::*f)()) {
        return [m, f] {
            if (m) (m.get()->*f)();
        };
    };
    ui::Localized(ui::MakeText(main->gameObject(), "", {0.5f, 1}, {0, 60}, {360, 56}, 40, TextAnchor::MiddleCenter), "pause.title");
    // A fixed label is bound to its localization key. Rows are 80 apart, from -10 to -90 to -170,
    // which is a 64-high button and a gap of 16.
    auto button = [&](GameObject* page, const std::string& name, const std::string& key, float y, void (PauseMenu::*f)()) {
        return ui::Localized(ui::MakeButton(page, name, " ", {0.5f, 1}, {0, y}, {320, 64}, call(f)), key);
    };
    button(main->gameObject(), "Resume", "pause.resume", -10, &PauseMenu::UnPauseGame);
    button(main->gameObject(), "Options", "pause.options", -90, &PauseMenu::ViewOptions);
    button(main->gameObject(), "Title", "pause.toTitle", -170, &PauseMenu::QuitToTitle);
    // The option labels are the menu's: they show the current state.
    auto label = [&](const std::string& name, float y, void (PauseMenu::*f)()) {
        return ui::LabelOf(ui::MakeButton(options->gameObject(), name, " ", {0.5f, 1}, {0, y}, {320, 64}, call(f)));
    };
    // These lists take the text components themselves, because the menu rewrites them whenever an
    // option changes; binding them to a key as above would compete with that.
    pause->graphicsTexts = {label("Graphics", -10, &PauseMenu::ChangeGraphicsMode)};
    pause->musicTexts = {label("Music", -90, &PauseMenu::ToggleMusic)};
    pause->invMouseTexts = {label("InvertMouse", -170, &PauseMenu::ToggleInvertMouse)};
    button(options->gameObject(), "Back", "pause.back", -250, &PauseMenu::CloseOptions);
    ui::Localized(ui::MakeButton(hud, "MenuButton", " ", {0, 1}, {16, -16}, {110, 56}, call(&PauseMenu::ShowMenu)), "hud.menu");
    // Created after the menu on the same canvas, so that it covers the menu when shown.
    auto* saving = ui::MakePanel(canvas, "GoBack", kShade);
    ui::Localized(ui::MakeText(saving->gameObject(), "", {0.5f, 0.5f}, {0, 0}, {600, 60}, 36, TextAnchor::MiddleCenter), "pause.saving");
    saving->gameObject()->SetActive(false);
    pause->goBackPanle = saving->gameObject();
    // Hides the menu but leaves its main page active, so activating the panel alone brings up the
    // main page, not the options.
    menu->gameObject()->SetActive(false);
    options->gameObject()->SetActive(false);
    return pause;
}

void MakeProgressRing(GameObject* canvas, New_PlayerManager& manager) {
    auto* ring = ui::MakeImage(canvas, "Progress", "textures/ui/progress_ring", {0, 0}, {0, 0}, {90, 90});
    ring->type = eui::Image::Type::Filled;
    ring->fillMethod = eui::Image::FillMethod::Radial360;
    ring->raycastTarget = false;
    // With the anchor at the canvas's lower left corner and the pivot in the middle, the ring's
    // position is its centre measured from that corner, so it can be placed directly at a point on
    // the screen.
    ring->rectTransform()->pivot = {0.5f, 0.5f};
    ring->gameObject()->SetActive(false);
    manager.progressImg = ring;
    manager.progressFa = ring->gameObject();
}

GameBase BuildGameBase(const std::array<uint8_t, 9>& hotbarBlocks) {
    GameBase base;
    // The skies come before the sun: MakeSkies starts by resetting RenderSettings, and MakeSun
    // then stores its light there.
    auto skies = MakeSkies();
    Light* sun = MakeSun();
    MakeBridge();
    EnsureRewardNode();
    GameObject::Create("MusicManager")->AddComponent<MusicManager>();
    GameObject::Create("SoundManager")->AddComponent<SoundManager>([](SoundManager& s) { s.clips = AllSounds(); });
    base.skybox = GameObject::Create("Skybox")->AddComponent<SkyboxManager>([&](SkyboxManager& s) { s.skyboxMaterials = skies; });

    PlayerRig& rig = base.rig;
    // The sizes go in as cells, not chunks: 16 * 16 = 256 wide and 16 * 5 = 80 high. `rig` is a
    // reference into `base`, so this also fills the returned value.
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

    // The HUD must exist before the pause menu, which puts its button on it. The orders 10 and 30
    // stack the menu over the HUD and the loading screen over both.
    base.hud = ui::MakeCanvas("Canvas");
    base.pause = MakePauseMenu(ui::MakeCanvas("MenuCanvas", 10), base.hud);
    GameObject* loadingCanvas = ui::MakeCanvas("LoadingCanvas", 30);
    LoadingScreen loading = MakeLoadingScreen(loadingCanvas);

    ChunkMaterials materials = MakeChunkMaterials();
    auto music = AudioClip::Load("sounds/music_calm");
    auto* worldObject = GameObject::Create("World");
    worldObject->AddComponent<AudioSource>([&](AudioSource& a) {
        a.clip = music;
        a.loop = true;
        // The source stays silent until told to play. The pause menu and the World are both given
        // this same source, so a change made through one is heard by the other.
        a.playOnAwake = false;
        a.volume = 0.4f;
    });
    base.pause->_music = worldObject->GetComponent<AudioSource>();
    // Comes last because it needs the player's transform, the camera's effects, the sun, the
    // loading texts and the music source to exist already.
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
        // MakePlayer puts these three effects on the camera. If one is dropped there, the lookup
        // here no longer finds it.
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
