// Which host buttons each channel shows, and the language button's switch.
#include <gtest/gtest.h>

#include "engine/settings/Settings.h"
#include "host/ButtonMgr.h"
#include "ui/LocalizationManager.h"

namespace {

TEST(ButtonMgr, EachChannelShowsItsButtons) {
    // Columns: MOREGAME, YINSI, KEFU, EXIT, AGE, LANG, INSTALL, NATIVEICON.
    struct Row {
        const char* channel;
        // Indexed like kinds below; a new column has to be added at the same position in both, and
        // in the loop bound.
        std::array<bool, 8> shown;
    } rows[] = {
        {"none", {false, false, false, true, true, false, false, false}},
        {"overseas", {false, false, false, true, false, false, false, false}},
        {"oppo", {true, true, true, true, true, false, false, false}},
        {"vivo", {false, true, true, true, true, false, false, false}},
        {"hw", {false, true, false, true, true, true, false, false}},
        {"hwedu", {false, true, true, true, true, false, false, false}},
        {"desktop", {false, true, false, true, true, false, false, false}},
    };
    // The braces passed to Shown hold the channel, then the video flag, then the payment flag.
    // Both flags are false in this table, so these eight kinds depend on the channel alone.
    const BTN kinds[] = {BTN::MOREGAME, BTN::YINSI, BTN::KEFU, BTN::EXIT, BTN::AGE, BTN::LANG, BTN::INSTALL, BTN::NATIVEICON};
    for (const auto& row : rows)
        for (size_t k = 0; k < 8; ++k)
            EXPECT_EQ(ButtonMgr::Shown(kinds[k], {row.channel, false, false}), row.shown[k]) << row.channel << " kind " << k;
    // Videos and payment follow the host's flags on every channel.
    for (const auto& row : rows) {
        // REWARD follows the first flag and ORDER the second. Each is also tried with just the
        // other flag set, so swapped flags would be noticed.
        EXPECT_TRUE(ButtonMgr::Shown(BTN::REWARD, {row.channel, true, false}));
        EXPECT_FALSE(ButtonMgr::Shown(BTN::REWARD, {row.channel, false, true}));
        EXPECT_TRUE(ButtonMgr::Shown(BTN::ORDER, {row.channel, false, true}));
        EXPECT_FALSE(ButtonMgr::Shown(BTN::ORDER, {row.channel, true, false}));
    }
}

TEST(ButtonMgr, ChangeLangGoesToEnglishOnlyFromChinese) {
    engine::Settings::DeleteAll();
    // The live language outlives a test, so it is reset here and again at the end.
    LocalizationManager::ResetInstance();
    for (auto [from, to] : std::vector<std::pair<std::string, std::string>>{{"", "zh"}, {"zh", "en"}, {"en", "zh"}, {"fr", "zh"}}) {
        // An empty from stands for no stored language. The live language carries over from row to
        // row, and "fr" shows that the stored value decides: the live one is "zh" by then, which
        // would otherwise lead to "en".
        if (from.empty()) engine::Settings::DeleteKey("lang");
        else engine::Settings::SetString("lang", from);
        ButtonMgr::changeLang();
        EXPECT_EQ(engine::Settings::GetString("lang"), to) << from;
        // The setting and the live language must change together.
        EXPECT_EQ(LocalizationManager::GetInstance().language, to) << from;
    }
    LocalizationManager::ResetInstance();
    engine::Settings::DeleteAll();
}

}  // namespace
