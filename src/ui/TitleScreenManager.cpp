/*
 * Starts or continues one of two game modes, each with its own "had started" marker. The mode
 * number travels through Settings: LoadGame or LoadGame1 stores it, and the delayed loadscene
 * reads it back to pick the scene.
 */
#include "ui/TitleScreenManager.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/settings/Settings.h"

using engine::Settings;

void TitleScreenManager::ShengCunTipShow(bool isShengCun) {
    const char* marker = isShengCun ? "HadStartShengCun" : "HadStartChuangZao";
    const auto& tip = isShengCun ? ShengCunTip : ChuangZaoTip;
    // Without the marker there is nothing to confirm and the new game starts at once.
    if (Settings::HasKey(marker)) {
        if (tip) tip->SetActive(true);
        return;
    }
    if (isShengCun) NewGame();
    else NewGame1();
}

void TitleScreenManager::NewGame() {
    // This marker is not among the keys deleted below, so the next request to start this mode
    // shows the tip.
    Settings::SetInt("HadStartShengCun", 1);
    for (const char* key : {"ShengCun", "maxQuickGrid", "maxBagGrid", "Js_QuickBarItems", "Js_BagItems", "E_Weapon",
                            "E_Armor_head", "E_Armor_body", "PlayerBlood", "PlayerSatiety", "LiveTime_S", "LiveTime_M",
                            "FirstStartGame"})
        Settings::DeleteKey(key);
    LoadGame();
}

void TitleScreenManager::NewGame1() {
    Settings::SetInt("HadStartChuangZao", 1);
    Settings::DeleteKey("ChuangZao");
    LoadGame1();
}

void TitleScreenManager::LoadGame() {
    // Stored before the delay; loadscene uses the value present when it fires, so the latest
    // choice wins.
    Settings::SetInt("GameMode", 0);
    Invoke("loadscene", kLoadDelay, [this] { loadscene(); });
}

void TitleScreenManager::LoadGame1() {
    Settings::SetInt("GameMode", 1);
    Invoke("loadscene", kLoadDelay, [this] { loadscene(); });
}

void TitleScreenManager::loadscene() {
    // A missing key counts as mode 0; a value other than 0 or 1 loads no scene.
    int mode = Settings::GetInt("GameMode", 0);
    if (mode == 0) engine::Runtime::current().LoadScene("main");
    else if (mode == 1) engine::Runtime::current().LoadScene("main 1");
}

void TitleScreenManager::QuitGame() { engine::Application::Quit(); }

void TitleScreenManager::VisitURL(const std::string& url) { engine::Application::OpenURL(url); }
