/*
 * Switches a group of menu objects on and off around two fields: paused, which ShowMenu flips, and
 * mode, which is 1 while the options are up and makes Update refresh their labels. Awake publishes
 * the instance in the static pauseMenu. Leaving goes through QuitToTitle, which raises a panel and
 * schedules Quitzies, where both saves come before the scene load.
 */
#include "ui/PauseMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "survival/New_PlayerManager.h"
#include "ui/LocalizationManager.h"
#include "world/World.h"

namespace {
void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}
}  // namespace

void PauseMenu::Awake() {
    pauseMenu = this;
    if (!music && _music) _music->Stop();
}

void PauseMenu::Start() {
    // One switch for all sound: the stored "music" that the title's options also set.
    music = engine::Settings::GetInt("music", 1) != 0;
    SetOptionsText();
}

void PauseMenu::Update() {
    World* world = World::currentWorld.get();
    if (!world || !world->worldInitialized) return;
    // The key is tested first, so closeTopPanel runs only on a press; when it is empty, nothing
    // counts as closed and the menu toggles.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !(closeTopPanel && closeTopPanel())) ShowMenu();
    // ToggleInvertMouse and ChangeGraphicsMode do not touch the labels themselves, so this refresh
    // is what shows their result.
    if (mode == 1) SetOptionsText();
}

void PauseMenu::ShowMenu() {
    mode = 0;
    paused = !paused;
    if (paused) {
        SetShown(menuObj, true);
        SetShown(mainObj, true);
        return;
    }
    // Escape can close the menu from the options page as well, so every page is hidden, not just
    // the main one.
    for (auto* obj : {&menuObj, &mainObj, &optionsObj, &newLvlObj}) SetShown(*obj, false);
}

void PauseMenu::UnPauseGame() {
    paused = false;
    mode = 0;
    for (auto* obj : {&menuObj, &mainObj, &optionsObj}) SetShown(*obj, false);
}

void PauseMenu::ViewOptions() {
    mode = 1;
    SetOptionsText();
    SetShown(optionsObj, true);
    SetShown(mainObj, false);
}

void PauseMenu::CloseOptions() {
    mode = 0;
    SetShown(optionsObj, false);
    SetShown(mainObj, true);
}

void PauseMenu::ChangeGraphicsMode() {
    if (World::currentWorld) World::currentWorld->ChangeGraphicsMode();
}

void PauseMenu::ToggleMusic() {
    music = !music;
    // Stored before _music is tested, so the switch is kept even in a scene without that source.
    engine::Settings::SetInt("music", music ? 1 : 0);
    if (!_music) return;
    if (!music && _music->isPlaying()) _music->Pause();
    if (music) _music->Play();
}

void PauseMenu::SetTexts(const std::vector<engine::Ref<engine::ui::Text>>& texts, const std::string& msg) {
    for (const auto& t : texts)
        if (t) t->text = msg;
}

void PauseMenu::SetOptionsText() {
    if (World* world = World::currentWorld.get()) {
        static const char* const kGraphics[] = {"pause.graphics.0", "pause.graphics.1", "pause.graphics.2"};
        int g = static_cast<int>(world->gMode);
        // A mode outside 0 to 2 has no text key, so the graphics labels keep what they had.
        if (g >= 0 && g <= 2) SetTexts(graphicsTexts, Localize(kGraphics[g]));
    }
    // The music labels show the current state, as the mirrored-input labels do.
    SetTexts(musicTexts, Localize(music ? "pause.music.on" : "pause.music.off"));
    SetTexts(invMouseTexts, Localize(invertMouse ? "pause.invert.on" : "pause.invert.off"));
}

void PauseMenu::QuitToTitle() {
    engine::Time::timeScale = 1;
    SetShown(goBackPanle, true);
    Invoke("Quitzies", 0.25f, [this] { Quitzies(); });
}

void PauseMenu::Quitzies() {
    // Player and world are saved ahead of the load, while their scene is still the current one;
    // either is skipped when absent.
    if (New_PlayerManager::instance) New_PlayerManager::instance->SaveGame();
    engine::Debug::Log("保存世界信息");
    if (World::currentWorld) World::currentWorld->SaveWorld();
    engine::Runtime::current().LoadScene("title");
}
