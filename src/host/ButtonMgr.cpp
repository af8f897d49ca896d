/*
 * Decides whether a host button is visible and sends its presses to the bridge. Start hooks the
 * click, hides the object, asks the bridge and shows the object again only when Shown agrees.
 * OnClick then picks the bridge command by the same kind field. The static handlers depend on no
 * button instance and can be called from anywhere.
 */
#include "host/ButtonMgr.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/render/Sprite.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Image.h"
#include "host/Constant.h"
#include "ui/LocalizationManager.h"

// Depends only on its arguments, so the rules can be checked without a bridge. With channel
// "none", YINSI is hidden but AGE is shown; with "xiaomi" both are shown.
bool ButtonMgr::Shown(BTN kind, const HostAnswers& host) {
    const std::string& c = host.channel;
    switch (kind) {
        case BTN::REWARD: return host.reward;
        case BTN::ORDER: return host.order;
        case BTN::MOREGAME: return c == "oppo";
        case BTN::YINSI: return c != "none" && c != "overseas";
        case BTN::KEFU: return c == "oppo" || c == "vivo" || c == "hwedu";
        case BTN::EXIT: return true;
        case BTN::AGE: return c != "overseas";
        case BTN::LANG: return c == "hw";
        case BTN::INSTALL:
        case BTN::NATIVEICON: return false;
    }
    return false;
}

void ButtonMgr::Awake() { btn = GetComponent<engine::ui::Button>(); }

void ButtonMgr::Start() {
    if (btn) {
        engine::Ref<ButtonMgr> self(this);
        btn->onClick.AddListener([self] {
            if (self) self->OnClick();
        });
    }
    // Hidden before anything is asked, so a missing bridge or a refused kind leaves the button
    // invisible.
    gameObject()->SetActive(false);
    Constant* bridge = Constant::instance.get();
    if (!bridge) return;
    // Only the queries this kind's rule reads, so the log shows what each button asked.
    HostAnswers host;
    if (name == BTN::REWARD) host.reward = bridge->getReward();
    else if (name == BTN::ORDER) host.order = bridge->getOrder();
    else host.channel = bridge->getChannel();
    if (!Shown(name, host)) return;
    gameObject()->SetActive(true);
    if (name != BTN::AGE) return;
    auto* image = GetComponent<engine::ui::Image>();
    // The age is the file name: an answer of 18 loads "My/Textrues/18". When the picture or the
    // Image is missing, the sprite already set stays.
    if (auto picture = engine::Sprite::Load("My/Textrues/" + std::to_string(bridge->getAge())); picture && image)
        image->sprite = picture;
}

void ButtonMgr::OnClick() {
    Constant* bridge = Constant::instance.get();
    if (!bridge) return;
    switch (name) {
        case BTN::MOREGAME: bridge->moreGame(); break;
        case BTN::YINSI: bridge->clickYS(); break;
        case BTN::KEFU: bridge->clickKF(); break;
        case BTN::EXIT: bridge->exit(); break;
        default: break;
    }
}

void ButtonMgr::clickReward() {
    if (Constant::instance) Constant::instance->openVideo([] { engine::Debug::Log("激励回调成功"); });
}

void ButtonMgr::clickBuy() {
    if (Constant::instance) Constant::instance->pay(0, [] { engine::Debug::Log("计费回调成功"); });
}

void ButtonMgr::changeLang() {
    std::string next = engine::Settings::GetString("lang") == LocalizationManager::chinese ? LocalizationManager::english
                                                                                           : LocalizationManager::chinese;
    // Stored before it is applied, because the next switch reads the setting to find the current
    // language.
    engine::Settings::SetString("lang", next);
    LocalizationManager::GetInstance().setLang(next);
}
