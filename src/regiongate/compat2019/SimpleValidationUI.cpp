#include "regiongate/compat2019/SimpleValidationUI.h"

#include <fmt/format.h>

#include "engine/platform/Debug.h"
#include "regiongate/compat2019/ResultText.h"

namespace compat2019 {

void SimpleValidationUI::Start() {
    validator = GetComponent<Compat2019IPValidator>();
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
    UpdateUIState(false, false);
}

void SimpleValidationUI::OnDestroy() {
    if (validateButton) validateButton->onClick.RemoveListener(validateClick);
    if (clearCacheButton) clearCacheButton->onClick.RemoveListener(clearCacheClick);
    if (!validator) return;
    validator->OnConsensusReached.RemoveListener(completeId);
    validator->OnVerificationFailed.RemoveListener(failedId);
    validator->OnProgressUpdate.RemoveListener(progressId);
}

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

void SimpleValidationUI::StartValidation() {
    Show(loadingPanel, true);
    SetText(statusText, "验证中...");
    Show(blockedPanel, false);
    if (validator) validator->StartVerification();
}

void SimpleValidationUI::ClearCache() {
    if (!validator) return;
    validator->ClearCache();
    validator->StartVerification();
}

std::string SimpleValidationUI::ResultSummary(const MultiAPIVerification& r) {
    return "城市: " + r.city + "\n置信度: " + FormatPercent(r.confidence) + fmt::format("\n投票数: {0}", r.voteCount) +
           "\n共识: " + (r.consensusReached ? "是" : "否") + "\n访问: " + (r.accessAllowed ? "允许" : "拒绝");
}

void SimpleValidationUI::OnValidationComplete(const MultiAPIVerification& result) {
    UpdateUIState(true, result.isBlocked);
    SetText(cityText, result.city);
    SetText(resultText, ResultSummary(result));
    SetText(statusText, result.accessAllowed ? "验证通过" : "访问受限");
    Show(blockedPanel, !result.accessAllowed);
}

void SimpleValidationUI::OnValidationFailed(const std::string& error) {
    Show(loadingPanel, false);
    SetText(statusText, "验证失败");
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
