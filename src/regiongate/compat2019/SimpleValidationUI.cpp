/*
 * Connects buttons, panels and texts to the validator's three events. A click resets or keeps the
 * display and asks for a verification; the outcome comes back later through the completion or
 * failure listener, which updates the controls. Start must run first, since it finds the validator
 * and stores the listener ids that OnDestroy needs to unsubscribe.
 */
#include "regiongate/compat2019/SimpleValidationUI.h"


#include "engine/platform/Debug.h"
#include "regiongate/compat2019/ResultText.h"
#include "ui/LocalizationManager.h"

namespace compat2019 {

void SimpleValidationUI::Start() {
    validator = GetComponent<Compat2019IPValidator>();
    // Adding one on demand means the panel also works on an object that was set up without a
    // validator.
    if (!validator) validator = gameObject()->AddComponent<Compat2019IPValidator>();
    Wire(validateButton, &SimpleValidationUI::StartValidation, validateClick);
    Wire(clearCacheButton, &SimpleValidationUI::ClearCache, clearCacheClick);
    // Handles, not `this`: a callback that outlives the panel must find it gone.
    engine::Ref<SimpleValidationUI> self(this);
    completeId = validator->OnConsensusReached.AddListener([self](const MultiAPIVerification& r) {
        if (self) self->OnValidationComplete(r);
    });
    failedId = validator->OnVerificationFailed.AddListener([self](const std::string& e) {
        if (self) self->OnValidationFailed(e);
    });
    progressId = validator->OnProgressUpdate.AddListener([self](float p) {
        if (self) self->OnProgressUpdate(p);
    });
    // Not complete, so this shows the loading panel and leaves the blocking panel as it was.
    UpdateUIState(false, false);
}

// Buttons come first because a missing validator ends the method early, and their listeners must
// go in that case too.
void SimpleValidationUI::OnDestroy() {
    if (validateButton) validateButton->onClick.RemoveListener(validateClick);
    if (clearCacheButton) clearCacheButton->onClick.RemoveListener(clearCacheClick);
    if (!validator) return;
    validator->OnConsensusReached.RemoveListener(completeId);
    validator->OnVerificationFailed.RemoveListener(failedId);
    validator->OnProgressUpdate.RemoveListener(progressId);
}

// The member pointer lets one method serve both buttons, and the id goes back by reference for
// OnDestroy. An unset button leaves the id untouched.
void SimpleValidationUI::Wire(const engine::Ref<engine::ui::Button>& button, void (SimpleValidationUI::*action)(),
                              engine::Event<>::Id& id) {
    if (!button) return;
    engine::Ref<SimpleValidationUI> self(this);
    id = button->onClick.AddListener([self, action] {
        if (self) (self.get()->*action)();
    });
}

void SimpleValidationUI::UpdateUIState(bool isComplete, bool isBlocked) {
    Show(loadingPanel, !isComplete);
    if (isComplete) Show(blockedPanel, isBlocked);
}

// The display is reset before the validator is called, so an outcome reported during that call
// would not be overwritten. While a verification is already running no second one starts, and the
// running one's outcome fills the panel.
void SimpleValidationUI::StartValidation() {
    Show(loadingPanel, true);
    SetText(statusText, Localize("region.checking"));
    Show(blockedPanel, false);
    if (validator) validator->StartVerification();
}

// Clearing has to come before starting, or the new verification could find the old result. Panels
// and texts keep their state until an event arrives.
void SimpleValidationUI::ClearCache() {
    if (!validator) return;
    validator->ClearCache();
    validator->StartVerification();
}

std::string SimpleValidationUI::ResultSummary(const MultiAPIVerification& r) {
    // The words come from the text table, so the panel reads in the player's language.
    auto yes = [](bool b) { return Localize(b ? "region.yes" : "region.no"); };
    return Localize("region.city") + r.city + "\n" + Localize("region.confidence") + FormatPercent(r.confidence) + "\n" +
           Localize("region.votes") + std::to_string(r.voteCount) + "\n" + Localize("region.consensus") +
           yes(r.consensusReached) + "\n" + Localize("region.access") +
           Localize(r.accessAllowed ? "region.allowed" : "region.denied");
}

void SimpleValidationUI::OnValidationComplete(const MultiAPIVerification& result) {
    UpdateUIState(true, result.isBlocked);
    SetText(cityText, result.city);
    SetText(resultText, ResultSummary(result));
    SetText(statusText, Localize(result.accessAllowed ? "region.passed" : "region.limited"));
    // Access has the last word over the blocked flag used above: a result with isBlocked false but
    // accessAllowed false still shows the blocking panel.
    Show(blockedPanel, !result.accessAllowed);
}

// The player sees only the localized failure text, while the error detail goes to the log. The
// blocking panel is not changed.
void SimpleValidationUI::OnValidationFailed(const std::string& error) {
    Show(loadingPanel, false);
    SetText(statusText, Localize("region.failed"));
    engine::Debug::LogError("验证失败: " + error);
}

void SimpleValidationUI::OnProgressUpdate(float progress) {
    if (progressSlider) progressSlider->setValue(progress);
}

void SimpleValidationUI::SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void SimpleValidationUI::Show(const engine::Ref<engine::GameObject>& panel, bool visible) {
    if (panel) panel->SetActive(visible);
}

}  // namespace compat2019
