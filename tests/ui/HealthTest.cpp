// The start-up notice by channel: none on "none", "overseas" and "hwedu", three seconds on
// every other; the first language it stores, and only when none is stored.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/settings/Settings.h"
#include "host/Constant.h"
#include "ui/Health.h"
#include "ui/LocalizationManager.h"

using namespace engine;

namespace {

TEST(Health, TheChannelDecidesTheNoticeAndTheFirstLanguage) {
    struct Case {
        std::string channel;
        bool notice;
        std::string language;
    } cases[] = {{"none", false, "zh"},  {"overseas", false, "en"}, {"hwedu", false, "zh"},
                 {"oppo", true, "zh"},   {"vivo", true, "zh"},      {"desktop", true, "zh"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        Settings::DeleteAll();
        LocalizationManager::ResetInstance();
        Runtime rt;
        rt.RegisterScene("title", [] {});
        rt.RegisterScene("health", [&] {
            GameObject::Create("Constant")->AddComponent<Constant>([&](Constant& b) {
                b.isTest = false;
                b.sChannel = c.channel;
            });
            auto* notice = GameObject::Create("health");
            GameObject::Create("Health")->AddComponent<Health>([&](Health& h) { h.health = notice; });
        });
        rt.LoadSceneNow("health");
        rt.Frame(0.25f);
        EXPECT_EQ(rt.activeSceneName(), c.notice ? "health" : "title");
        EXPECT_EQ(Settings::GetString("lang"), c.language);
        if (!c.notice) continue;
        for (int i = 0; i < 13; ++i) rt.Frame(0.25f);
        EXPECT_EQ(rt.activeSceneName(), "title") << "three seconds later";
    }
    // A language chosen before is kept, whatever the channel says.
    Settings::DeleteAll();
    Settings::SetString("lang", "en");
    LocalizationManager::StoreFirstLanguage("oppo");
    EXPECT_EQ(Settings::GetString("lang"), "en");
    LocalizationManager::ResetInstance();
    Settings::DeleteAll();
}

}  // namespace
