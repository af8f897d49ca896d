#pragma once
// A host button: shown or hidden once, at its first frame, by what the host reports
// (channel, age, videos, payment); a press goes to the host through the bridge.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

enum class BTN { REWARD = 0, ORDER = 1, MOREGAME = 2, YINSI = 3, KEFU = 4, EXIT = 5, AGE = 6, LANG = 7, INSTALL = 8, NATIVEICON = 9 };

class ButtonMgr : public engine::Component {
public:
    BTN name = BTN::EXIT;
    engine::Ref<engine::ui::Button> btn;

    // What the host said, as far as the button rules need it.
    struct HostAnswers {
        std::string channel;
        bool reward = false;
        bool order = false;
    };
    static bool Shown(BTN kind, const HostAnswers& host);

    void Awake() override;
    void Start() override;

    static void clickReward();
    static void clickBuy();
    // Switches between "zh" and "en" (anything but "zh" becomes "zh") and applies it.
    static void changeLang();

private:
    void OnClick();
};
