// The text table, the language choice and the two components that follow it.
#include <regex>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "host/Constant.h"
#include "ui/LocalizationImage.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationText.h"

using namespace engine;

namespace {

// The chosen language lives in Settings and in the LocalizationManager instance, and both outlast
// a test. Clearing them before and after keeps a language from leaking into the next test.
class Localization : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::DeleteAll();
        LocalizationManager::ResetInstance();
    }
    void TearDown() override {
        LocalizationManager::ResetInstance();
        Settings::DeleteAll();
    }
    // On first use the manager picks its language from this component's channel. The returned
    // pointer lets a test change the channel later without making a second Constant.
    Constant* MakeBridge(const std::string& channel) {
        return GameObject::Create("Constant")->AddComponent<Constant>([&](Constant& c) {
            c.isTest = false;
            c.sChannel = channel;
        });
    }
    Runtime rt;
};

TEST_F(Localization, MalformedLinesAreLoggedWithTheirNumberAndSkipped) {
    LocalizationManager m;
    // The capture has to exist before LoadTable runs, or the warnings would be missed.
    LogCapture log;
    m.LoadTable("a=甲=A\n"
                "broken=只有两段\n"
                "b=乙=B\r\n"
                "a=重复=Again\n"
                "=无键=No key\n"
                "c=丙=C=extra\n"
                "\n"
                "d=丁=D\n");
    EXPECT_EQ(m.dic1.size(), 3u);
    EXPECT_EQ(m.dic1["a"], "甲");  // the first of a repeated key stays
    EXPECT_EQ(m.dic2["b"], "B");   // a carriage return does not end up in the text
    EXPECT_EQ(m.dic1["d"], "丁");
    // Lines are counted from 1 and skipped ones count too, so the number in a warning matches the
    // line in a text editor.
    for (int line : {2, 4, 5, 6, 7}) EXPECT_TRUE(log.Contains(LogLevel::Warning, "第" + std::to_string(line) + "行")) << line;
    EXPECT_TRUE(log.Contains("第1行已有"));
    // One warning for each bad line and none for the good ones.
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);
}

TEST_F(Localization, ValuesFollowTheLanguageAndAnyOtherLanguageReadsEnglish) {
    LocalizationManager m;
    m.LoadTable("hello=你好=Hello");
    // Nothing is stored and no Constant exists here, and the manager reads Chinese.
    EXPECT_EQ(m.GetValue("hello"), "你好");
    m.setLang("en");
    EXPECT_EQ(m.GetValue("hello"), "Hello");
    EXPECT_EQ(Settings::GetString("lang"), "en");
    m.setLang("fr");
    EXPECT_EQ(m.GetValue("hello"), "Hello");
    // An unknown key gives an empty string, not the key itself.
    EXPECT_EQ(m.GetValue("missing"), "");
}

TEST_F(Localization, FirstUseStoresTheChannelsLanguageOnlyWhenNoneIsStored) {
    // An empty stored value stands for nothing stored. In the last two cases the stored language
    // contradicts the channel's and wins.
    struct Case {
        std::string channel, stored, expected;
    } cases[] = {{"overseas", "", "en"}, {"oppo", "", "zh"}, {"overseas", "zh", "zh"}, {"oppo", "en", "en"}};
    Constant* bridge = MakeBridge("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel + "/" + c.stored);
        Settings::DeleteAll();
        if (!c.stored.empty()) Settings::SetString("lang", c.stored);
        bridge->sChannel = c.channel;
        // The reset comes after the setting and the channel are in place, because the next
        // GetInstance makes its choice from them. Without it the language of the previous case
        // would stay.
        LocalizationManager::ResetInstance();
        EXPECT_EQ(LocalizationManager::GetInstance().language, c.expected);
        EXPECT_EQ(Settings::GetString("lang"), c.expected);
    }
}

TEST_F(Localization, FormatFillsNumberedPlaces) {
    // A place may occur more than once, and values without a place are ignored.
    EXPECT_EQ(FormatText("收集木头 {0}/{1}", {"3", "5"}), "收集木头 3/5");
    EXPECT_EQ(FormatText("{0}{0}", {"ab"}), "abab");
    EXPECT_EQ(FormatText("no places", {"x"}), "no places");
}

TEST_F(Localization, TextAndImageFollowASwitchInTheNextFrame) {
    // The shared instance is used, not a local manager as in the tests above, because the two
    // components follow that one.
    auto& m = LocalizationManager::GetInstance();
    m.setLang("zh");
    auto* obj = ui::CreateUIObject("Label", nullptr);
    auto* text = obj->AddComponent<ui::Text>();
    obj->AddComponent<LocalizationText>([](LocalizationText& l) { l.key = "pause.resume"; });
    auto zh = std::make_shared<Sprite>(), en = std::make_shared<Sprite>(), placed = std::make_shared<Sprite>();
    auto* pic = ui::CreateUIObject("Picture", nullptr);
    // The image starts with a third sprite, so finding zh after the first frame proves that the
    // component replaced it.
    auto* image = pic->AddComponent<ui::Image>([&](ui::Image& i) { i.sprite = placed; });
    pic->AddComponent<LocalizationImage>([&](LocalizationImage& l) {
        l.zh = zh;
        l.en = en;
    });
    rt.Frame(0.02f);
    EXPECT_EQ(text->text, "继续游戏");
    EXPECT_EQ(image->sprite, zh);
    m.setLang("en");
    rt.Frame(0.02f);
    EXPECT_EQ(text->text, "Resume");
    EXPECT_EQ(image->sprite, en);
    m.setLang("de");  // texts read English, the picture stays
    rt.Frame(0.02f);
    EXPECT_EQ(text->text, "Resume");
    EXPECT_EQ(image->sprite, en);
}

// The shipped table: every line well formed, both columns filled, no Chinese in the English
// column except the language button's own name for Chinese.
TEST_F(Localization, TheShippedTableLoadsCleanAndIsComplete) {
    auto text = Resources::LoadText("My/lang");
    ASSERT_TRUE(text);
    LocalizationManager m;
    LogCapture log;
    m.LoadTable(*text);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_GT(m.dic1.size(), 20u);
    // Matches a three-byte UTF-8 sequence with a lead byte of E4 to E9, which covers U+4000 to
    // U+9FFF. For example 甲 is E7 94 B2. Chinese punctuation lies outside this range and is not
    // caught.
    std::regex cjk("[\\xE4-\\xE9][\\x80-\\xBF][\\x80-\\xBF]");
    for (const auto& [key, zh] : m.dic1) {
        // A key without an English text reads as an empty string here and fails the check below.
        const std::string& en = m.dic2[key];
        EXPECT_FALSE(zh.empty()) << key;
        EXPECT_FALSE(en.empty()) << key;
        bool mayHaveChinese = key == "host.lang";
        EXPECT_TRUE(mayHaveChinese || !std::regex_search(en, cjk)) << key << ": " << en;
    }
}

}  // namespace
