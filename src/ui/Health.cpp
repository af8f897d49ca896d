/*
 * Settles the first language, then either loads the next scene at once or fills in the notice and
 * loads it after a delay.
 */
#include "ui/Health.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "host/Constant.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationText.h"

void Health::Start() {
    std::string channel = Constant::instance ? Constant::instance->getChannel() : "none";
    // Runs before the Localize call below, so the caption can already use the stored language.
    LocalizationManager::StoreFirstLanguage(channel);
    if (channel == "none" || channel == "overseas" || channel == "hwedu") {
        if (health) health->SetActive(false);
        DownHealth();
        return;
    }
    if (health) {
        health->SetActive(true);
        if (auto* agency = health->transform()->Find("Agency")) {
            // Constant::instance is set here, since without it the channel is "none" and Start has
            // already returned.
            std::string holder = Constant::instance->getRuanZhu();
            // The caption follows the language; the holder's name is the host's, as given.
            if (auto* label = agency->gameObject()->GetComponent<engine::ui::Text>())
                label->text = Localize("health.holder") + holder;
        }
    }
    Invoke("DownHealth", kNoticeSeconds, [this] { DownHealth(); });
}

void Health::DownHealth() { engine::Runtime::current().LoadScene(NextScene); }
