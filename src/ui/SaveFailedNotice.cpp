#include "ui/SaveFailedNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "ui/LocalizationManager.h"

void SaveFailedNotice::Show(const std::string& reason) {
    engine::Debug::LogError(std::string(kCaption) + "：" + reason);
    if (instance) instance->Display(reason);
}

void SaveFailedNotice::Awake() {
    instance = this;
    if (panel) panel->SetActive(false);
}

void SaveFailedNotice::Start() {
    if (engine::Settings::IsNotSaving()) Display(engine::Settings::LastError());
}

void SaveFailedNotice::Update() {
    if (panel && panel->activeSelf() && engine::Time::unscaledTime >= hideAt_) panel->SetActive(false);
    // Carried into another scene, it goes once a newer notice has taken over.
    if (keptAcrossScenes_ && instance.get() != this && !(panel && panel->activeSelf()))
        engine::Destroy(transform()->root()->gameObject());
}

void SaveFailedNotice::Display(const std::string& reason) {
    if (noticeText) noticeText->text = FormatText(Localize("save.failed"), {reason});
    if (panel) panel->SetActive(true);
    hideAt_ = engine::Time::unscaledTime + showSeconds;
    // A save that fails on the way out of the game (the pause menu's return to the title)
    // must still be seen in the next scene.
    if (!keptAcrossScenes_) {
        engine::DontDestroyOnLoad(transform()->root()->gameObject());
        keptAcrossScenes_ = true;
    }
}
