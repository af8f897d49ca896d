#pragma once
// The validation status panel: drives the Compat2019 validator on the same object and shows
// its outcome. A button verifies, another clears the cache and verifies again, a slider
// follows the progress, texts show the city and a summary, and a blocking panel covers the
// screen when access is refused. Every control is optional.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "regiongate/compat2019/Compat2019IPValidator.h"

namespace compat2019 {

class SimpleValidationUI : public engine::Component {
public:
    engine::Ref<engine::ui::Text> statusText;
    engine::Ref<engine::ui::Text> cityText;
    engine::Ref<engine::ui::Text> resultText;
    engine::Ref<engine::ui::Button> validateButton;
    engine::Ref<engine::ui::Button> clearCacheButton;
    engine::Ref<engine::ui::Slider> progressSlider;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> blockedPanel;
    engine::Ref<Compat2019IPValidator> validator;

    // Finds or adds the validator, wires the buttons and events, shows the loading panel.
    void Start() override;
    // Leaves the validator's events and the buttons.
    void OnDestroy() override;

    // Shows the loading panel unless complete; once complete, the blocking panel when blocked.
    void UpdateUIState(bool isComplete, bool isBlocked);
    void StartValidation();
    void ClearCache();
    void OnValidationComplete(const MultiAPIVerification& result);
    void OnValidationFailed(const std::string& error);
    void OnProgressUpdate(float progress);

    // The five summary lines of an outcome.
    static std::string ResultSummary(const MultiAPIVerification& result);

private:
    void Wire(const engine::Ref<engine::ui::Button>& button, void (SimpleValidationUI::*action)(),
              engine::Event<>::Id& id);
    static void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value);
    static void Show(const engine::Ref<engine::GameObject>& panel, bool visible);

    engine::Event<>::Id validateClick = 0;
    engine::Event<>::Id clearCacheClick = 0;
    engine::Event<const MultiAPIVerification&>::Id completeId = 0;
    engine::Event<const std::string&>::Id failedId = 0;
    engine::Event<float>::Id progressId = 0;
};

}  // namespace compat2019
