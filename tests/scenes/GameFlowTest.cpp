// Into a game from the title and back: the pause menu's way to the title saves the world
// under its own mode, continuing restores it, and the new-world wipe leaves no world behind
// under the wrong mode.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/input/Input.h"
#include "items/New_BagManager.h"
#include "survival/New_PlayerManager.h"
#include "ui/ShowTips.h"
#include "scenes/FlowFixture.h"
#include "ui/PauseMenu.h"
#include "world/World.h"

namespace scenetest {
namespace {

using engine::Settings;

// Plays whole sessions through the title scene: a click on a mode button starts a game, the test
// waits first for its scene and then for an initialised world, and leaving through the pause menu
// should have written the save. What was saved is judged by the presence of a mode's Settings key
// and by starting again and reading the world back. Creative play runs in "main 1" and survival in
// "main". The waits come in that order because the scene becomes active before its world is ready.
class GameFlow : public FlowScene {
protected:
    // The accepted privacy key and the host flag are set before the load, since "health" is
    // expected to give way to the title on the very first frame. The extra frame lets the title
    // run once before a test clicks on it.
    void ToTitle() {
        AcceptPrivacyBefore();
        scenes::hostTestMode = true;
        Load("health");
        ASSERT_EQ(FramesUntilScene("title"), 1);
        Frames(1);
    }
    void PressEscape() {
        input->PressKey(engine::KeyCode::Escape);
        input->NextFrame();
        input->ReleaseKey(engine::KeyCode::Escape);
        Frames(2);
    }
};

TEST_F(GameFlow, ReturningToTheTitleSavesTheCreativeWorldAndContinuingRestoresIt) {
    ToTitle();
    Click("ChuangZao");
    ASSERT_GT(FramesUntilScene("main 1", 30), 0);
    ASSERT_TRUE(RunUntilInitialized());
    // A marker block: the same cell is read again after the world has been left and continued.
    World::currentWorld->PlaceBlock(100, 41, 100, 21);
    PressEscape();
    ASSERT_TRUE(PauseMenu::pauseMenu->paused);
    Click("PauseMenu/Main/Title");
    ASSERT_GT(FramesUntilScene("title", 30), 0);
    // Creative saves under ChuangZao and survival under ShengCun, so the pair of checks also
    // catches a world written under the wrong mode.
    EXPECT_TRUE(Settings::HasKey("ChuangZao"));
    EXPECT_FALSE(Settings::HasKey("ShengCun"));

    Frames(1);
    Click("ChuangZao_Co");
    ASSERT_GT(FramesUntilScene("main 1", 30), 0);
    ASSERT_TRUE(RunUntilInitialized());
    EXPECT_TRUE(World::currentWorld->worldIsFromSaveFile);
    EXPECT_EQ(World::currentWorld->GetBlock(100, 41, 100), 21);
}

TEST_F(GameFlow, ASurvivalGameSavedOnTheWayToTheTitleContinuesWithItsWorldBagAndVitals) {
    ShowTips::MarkAllShown({});
    ToTitle();
    // At gives null for an inactive object as well as a missing one, so a hidden continue button
    // passes.
    EXPECT_EQ(At("ShengCun_Co"), nullptr);
    Click("ShengCun");  // the first survival game starts without a question
    EXPECT_EQ(At("ShengCunTip"), nullptr);
    ASSERT_GT(FramesUntilScene("main", 30), 0);
    ASSERT_TRUE(RunUntilInitialized());
    auto* bag = New_BagManager::instance.get();
    bag->AddItem(bag->CreatBagItem("木头", 6));
    auto* player = New_PlayerManager::instance.get();
    player->curSatiety = 61;
    player->setCurrentBlood(83);  // high enough not to bring up the low-health offer
    // Read before leaving, to compare with the health of the continued game, which is not the 83
    // set above.
    int maxHealth = player->blood();
    World::currentWorld->PlaceBlock(100, 41, 100, 21);
    PressEscape();
    Click("PauseMenu/Main/Title");
    ASSERT_GT(FramesUntilScene("title", 30), 0);
    EXPECT_TRUE(Settings::HasKey("ShengCun"));
    EXPECT_FALSE(Settings::HasKey("ChuangZao"));

    Frames(1);
    Click("ShengCun");  // now it asks first
    ASSERT_NE(At("ShengCunTip"), nullptr);
    Click("ShengCunTip/Sheet/Continue");
    ASSERT_GT(FramesUntilScene("main", 30), 0);
    ASSERT_TRUE(RunUntilInitialized());
    Frames(2);
    EXPECT_EQ(World::currentWorld->GetBlock(100, 41, 100), 21);
    EXPECT_EQ(New_BagManager::instance->GetItemCount("木头"), 6);
    // The saved health is the maximum: a continued game starts at full health.
    EXPECT_EQ(New_PlayerManager::instance->currentBlood(), maxHealth);
    // Satiety keeps draining while frames run; at 0.05 a second the tolerance covers ten seconds.
    EXPECT_NEAR(New_PlayerManager::instance->curSatiety, 61, 0.5f);

    // Starting a creative game meanwhile leaves all of it alone.
    std::string survivalWorld = Settings::GetString("ShengCun");
    runtime->LoadScene("title");
    Frames(2);
    Click("ChuangZao");
    ASSERT_GT(FramesUntilScene("main 1", 30), 0);
    EXPECT_EQ(Settings::GetString("ShengCun"), survivalWorld);
    // The wood may lie in the quick bar or in the bag, so either key shows that the survival items
    // are still stored.
    EXPECT_TRUE(Settings::HasKey("Js_QuickBarItems") || Settings::HasKey("Js_BagItems"));
}

TEST_F(GameFlow, ThePauseOptionsShowTheCurrentStateAndTheMusicSwitchSilencesEverySound) {
    ToTitle();
    Click("ChuangZao");
    ASSERT_GT(FramesUntilScene("main 1", 30), 0);
    ASSERT_TRUE(RunUntilInitialized());
    PressEscape();
    Click("PauseMenu/Main/Options");
    auto label = [this](const std::string& button) { return At("PauseMenu/Options/" + button)->GetComponentInChildren<engine::ui::Text>()->text; };
    EXPECT_EQ(label("Music"), "音乐：开");
    EXPECT_EQ(label("InvertMouse"), "镜像输入：关");
    // rfind with position 0 matches only at the start, so any quality name may follow the prefix.
    EXPECT_EQ(label("Graphics").rfind("图像：", 0), 0u);
    Click("PauseMenu/Options/Music");
    EXPECT_EQ(label("Music"), "音乐：关");
    EXPECT_EQ(Settings::GetInt("music"), 0);
    EXPECT_EQ(engine::AudioListener::volume, 0) << "one-shot sounds go silent too";
    Click("PauseMenu/Options/InvertMouse");
    EXPECT_EQ(label("InvertMouse"), "镜像输入：开");
    Click("PauseMenu/Options/Music");
    EXPECT_EQ(engine::AudioListener::volume, 1);
}

TEST_F(GameFlow, DeleteErasesNothingWithoutTheDebugKeysFlag) {
    ToTitle();
    Click("ChuangZao");
    ASSERT_GT(FramesUntilScene("main 1", 30), 0);
    ASSERT_TRUE(RunUntilInitialized());
    input->PressKey(engine::KeyCode::Delete);
    input->NextFrame();
    input->ReleaseKey(engine::KeyCode::Delete);
    Frames(2);
    // One key written by starting the game and one by ToTitle: clearing all settings would take
    // both.
    EXPECT_TRUE(Settings::HasKey("HadStartChuangZao"));
    EXPECT_TRUE(Settings::HasKey(scenes::kPrivacyAcceptedKey));
}

TEST_F(GameFlow, TheNewWorldWipeLeavesTheGameBeforeAQuitCouldSaveIt) {
    ToTitle();
    Click("ChuangZao");
    ASSERT_GT(FramesUntilScene("main 1", 30), 0);
    ASSERT_TRUE(RunUntilInitialized());
    World::currentWorld->GenerateNewWorld();
    ASSERT_GT(FramesUntilScene("title", 30), 0);
    // Quitting saves a running game, so the title has to be active before this call; otherwise a
    // key would appear below.
    runtime->Shutdown();  // the player quits at once
    EXPECT_FALSE(Settings::HasKey("ShengCun"));
    EXPECT_FALSE(Settings::HasKey("ChuangZao"));
}

}  // namespace
}  // namespace scenetest
