// Into a game from the title and back: the pause menu's way to the title saves the world
// under its own mode, continuing restores it, and the new-world wipe leaves no world behind
// under the wrong mode.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "scenes/FlowFixture.h"
#include "ui/PauseMenu.h"
#include "world/World.h"

namespace scenetest {
namespace {

using engine::Settings;

class GameFlow : public FlowScene {
protected:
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
    World::currentWorld->PlaceBlock(100, 41, 100, 21);
    PressEscape();
    ASSERT_TRUE(PauseMenu::pauseMenu->paused);
    Click("PauseMenu/Main/Title");
    ASSERT_GT(FramesUntilScene("title", 30), 0);
    EXPECT_TRUE(Settings::HasKey("ChuangZao"));
    EXPECT_FALSE(Settings::HasKey("ShengCun"));

    Frames(1);
    Click("ChuangZao_Co");
    ASSERT_GT(FramesUntilScene("main 1", 30), 0);
    ASSERT_TRUE(RunUntilInitialized());
    EXPECT_TRUE(World::currentWorld->worldIsFromSaveFile);
    EXPECT_EQ(World::currentWorld->GetBlock(100, 41, 100), 21);
}

TEST_F(GameFlow, TheNewWorldWipeLeavesTheGameBeforeAQuitCouldSaveIt) {
    ToTitle();
    Click("ChuangZao");
    ASSERT_GT(FramesUntilScene("main 1", 30), 0);
    ASSERT_TRUE(RunUntilInitialized());
    World::currentWorld->GenerateNewWorld();
    ASSERT_GT(FramesUntilScene("title", 30), 0);
    runtime->Shutdown();  // the player quits at once
    EXPECT_FALSE(Settings::HasKey("ShengCun"));
    EXPECT_FALSE(Settings::HasKey("ChuangZao"));
}

}  // namespace
}  // namespace scenetest
