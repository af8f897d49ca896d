// Every text of every scene, walked in Chinese and in English: none visible is empty, none is
// in the other language, and every table key the code names exists in both columns.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/platform/Resources.h"
#include "scenes/FlowFixture.h"
#include "ui/LocalizationManager.h"
#include "items/New_BagManager.h"
#include "ui/PauseMenu.h"
#include "world/World.h"

namespace scenetest {
namespace {

using engine::Settings;

// Chinese characters (the CJK block, as UTF-8 lead and continuation bytes).
const std::regex kChinese("[\\xE4-\\xE9][\\x80-\\xBF][\\x80-\\xBF]");
// A run of three Latin letters: a word of English.
const std::regex kEnglishWord("[A-Za-z]{3,}");
// Names that are the same in both languages: the host's rights holder, the languages' own
// names on the language button, key names and the frame counter.
const std::set<std::string> kSameInBoth = {"禾岚", "中文", "English", "WASD", "FPS"};

// The words a player reads: no colour tags, no names that are the same in both languages.
std::string WithoutNeutralWords(std::string text) {
    text = std::regex_replace(text, std::regex("<[^>]*>"), "");
    for (const auto& word : kSameInBoth)
        for (auto at = text.find(word); at != std::string::npos; at = text.find(word)) text.erase(at, word.size());
    return text;
}

struct SceneCase {
    std::string scene;
    int frames;
};

class SceneTexts : public FlowScene, public ::testing::WithParamInterface<std::string> {
protected:
    // Loads the scene in a language, lets it settle and checks every text.
    void Walk(const SceneCase& c, const std::string& language) {
        SCOPED_TRACE(c.scene + " in " + language);
        Settings::SetString("lang", language);
        LocalizationManager::ResetInstance();
        Load(c.scene);
        Frames(c.frames);
        if (c.scene.starts_with("main")) {
            ASSERT_TRUE(RunUntilInitialized());
            // The pause menu's options write their labels when shown; the bag shows its attributes.
            PauseMenu::pauseMenu->ShowMenu();
            PauseMenu::pauseMenu->ViewOptions();
            if (c.scene == "main") New_BagManager::instance->OpenBag();
            Frames(2);
        }
        int checked = 0;
        for (auto* text : engine::FindObjectsOfType<engine::ui::Text>(true)) {
            std::string where = text->gameObject()->name + " \"" + text->text + "\"";
            std::string words = WithoutNeutralWords(text->text);
            EXPECT_TRUE(!text->isActiveAndEnabled() || !text->text.empty()) << "empty: " << where;
            const std::regex& other = language == "en" ? kChinese : kEnglishWord;
            EXPECT_FALSE(std::regex_search(words, other)) << "in the other language: " << where;
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
};

TEST_F(SceneTexts, EveryTextOfEverySceneIsInTheChosenLanguage) {
    AcceptPrivacyBefore();
    Settings::DeleteKey(scenes::kPrivacyAcceptedKey);  // so the consent panel is walked too
    const SceneCase cases[] = {{"health", 2}, {"title", 2}, {"viewer", 5}, {"main 1", 1}, {"main", 1}};
    for (const auto& c : cases)
        for (const char* language : {"zh", "en"}) {
            Restart();
            Walk(c, language);
        }
}

// Every quoted key of a table section that appears in the code is in the table.
TEST_F(SceneTexts, EveryKeyTheCodeNamesIsInBothColumns) {
    auto& table = LocalizationManager::GetInstance();
    std::set<std::string> sections;
    for (const auto& [key, zh] : table.dic1) sections.insert(key.substr(0, key.find('.')));
    std::string alternatives;
    for (const auto& s : sections)
        if (s != "item") alternatives += (alternatives.empty() ? "" : "|") + s;
    std::regex quotedKey("\"((?:" + alternatives + ")\\.[A-Za-z0-9_.]+)\"");
    auto src = engine::Resources::assetsPath().parent_path() / "src";
    ASSERT_TRUE(std::filesystem::is_directory(src));
    int found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream body;
        body << in.rdbuf();
        std::string text = body.str();
        for (std::sregex_iterator it(text.begin(), text.end(), quotedKey), end; it != end; ++it) {
            std::string key = (*it)[1];
            ++found;
            EXPECT_TRUE(table.HasKey(key)) << key << " in " << entry.path().filename();
            EXPECT_FALSE(table.dic1[key].empty() || table.dic2[key].empty()) << key;
        }
    }
    EXPECT_GT(found, 50);
}

}  // namespace
}  // namespace scenetest
