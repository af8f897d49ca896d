#pragma once
// The privacy consent panel with its privacy-policy and collected-information windows.
// Accepting hides the panel; declining quits. Whether it shows again is the scene's choice.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class OtherPP : public engine::Component {
public:
    engine::Ref<engine::GameObject> PrivacyPanel;
    engine::Ref<engine::GameObject> YSZCWindows;
    engine::Ref<engine::ui::Button> YSZCBtn;
    engine::Ref<engine::ui::Button> CloseYSZ;
    engine::Ref<engine::GameObject> QDWindows;
    engine::Ref<engine::ui::Button> QDBtn;
    engine::Ref<engine::ui::Button> CloseQD;
    engine::Ref<engine::ui::Text> YsWord;
    // The user agreement: opened in the browser when an address is set, else this window shows.
    std::string agreementUrl;
    engine::Ref<engine::GameObject> agreementWindow;

    void Awake() override;

    void YesButon();
    void NoButon();
    void OnAgreement();
    void OnPrivacy();
    void OnQD();
};
