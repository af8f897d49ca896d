#include "ui/SaveFailedNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "ui/LocalizationManager.h"

namespace {
// The reason in the player's language; an unusual one as the store put it.
std::string Reason(const engine::Settings::Failure& failure) {
    using Problem = engine::Settings::Problem;
    switch (failure.problem) {
        case Problem::DiskFull: return Localize("save.problem.diskFull");
        case Problem::ReadOnly: return Localize("save.problem.readOnly");
        case Problem::NoPermission: return Localize("save.problem.noPermission");
        case Problem::Busy: return Localize("save.problem.busy");
        case Problem::None:
        case Problem::Other: break;
    }
    return failure.text;
}
}  // namespace

void SaveFailedNotice::Show(const engine::Settings::Failure& failure) {
    engine::Debug::LogError(std::string(kCaption) + "：" + failure.text);
    if (instance) instance->Display(failure);
}

void SaveFailedNotice::Awake() {
    instance = this;
    if (panel) panel->SetActive(false);
}

void SaveFailedNotice::Start() {
    if (engine::Settings::IsNotSaving()) Display(engine::Settings::LastFailure());
}

void SaveFailedNotice::Update() {
    if (auto failure = engine::Settings::TakeBackgroundFailure()) Show(*failure);
    if (panel && panel->activeSelf() && engine::Time::unscaledTime >= hideAt_) panel->SetActive(false);
    // Carried into another scene, it goes once a newer notice has taken over.
    if (keptAcrossScenes_ && instance.get() != this && !(panel && panel->activeSelf()))
        engine::Destroy(transform()->root()->gameObject());
}

void SaveFailedNotice::Display(const engine::Settings::Failure& failure) {
    if (noticeText) noticeText->text = FormatText(Localize("save.failed"), {Reason(failure)});
    if (panel) panel->SetActive(true);
    hideAt_ = engine::Time::unscaledTime + showSeconds;
    // A save that fails on the way out of the game (the pause menu's return to the title)
    // must still be seen in the next scene.
    if (!keptAcrossScenes_) {
        engine::DontDestroyOnLoad(transform()->root()->gameObject());
        keptAcrossScenes_ = true;
    }
}
