// The save points of a game in play: without quitting, the world (and in survival the player and
// the bag) reach the store, so a crash or a kill after one loses nothing up to it.
#include "GameSceneFixture.h"
#include "foundation/SaveFileManager.h"
#include "items/DesignData.h"
#include "items/New_BagManager.h"
#include "survival/New_PlayerManager.h"
#include "ui/ShowTips.h"
#include "world/WorldData.h"

namespace scenetest {
namespace {

using FrameWork::Manager::SaveFileManager;

// Save points end as the program's do: the store saves in the background.
class AutosaveSceneTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        runtime->saveHooks.push_back([] { engine::Settings::SaveInBackground(); });
    }
};

TEST_F(AutosaveSceneTest, AnAutosaveInCreativeKeepsTheWorldWithoutAQuit) {
    Load("main 1");
    ASSERT_TRUE(RunUntilInitialized());
    World::currentWorld->PlaceBlock(100, 41, 100, 21);
    ASSERT_FALSE(SaveFileManager<WorldData>::Load().has_value());
    runtime->autosaveInterval = 10;  // the program's five minutes, shortened
    Frames(10 * 30);
    engine::Settings::Save();  // waits for the background save
    auto saved = SaveFileManager<WorldData>::Load();
    ASSERT_TRUE(saved.has_value()) << "saved after the interval of play, still playing";
    EXPECT_EQ(saved->map(100, 41, 100), 21);
}

TEST_F(AutosaveSceneTest, GoingToTheBackgroundInSurvivalKeepsTheWorldThePlayerAndTheBag) {
    std::vector<std::string> recipes;
    for (const auto& r : designdata::LoadRecipes()) recipes.push_back(r.recipeName);
    ShowTips::MarkAllShown(recipes);
    Load("main");
    ASSERT_TRUE(RunUntilInitialized());
    Frames(30);
    New_BagManager::instance->AddItem(New_BagManager::instance->CreatBagItem("木头", 3));
    New_PlayerManager::instance->curSatiety = 42.5f;
    engine::Settings::DeleteKey("Js_BagItems");
    input->GoToBackground();
    Frames(1);
    engine::Settings::Save();  // waits for the background save
    EXPECT_NEAR(engine::Settings::GetFloat("PlayerSatiety"), 42.5f, 0.05f) << "less what one frame drains";
    std::string bag = engine::Settings::GetString("Js_QuickBarItems") + engine::Settings::GetString("Js_BagItems");
    EXPECT_NE(bag.find("木头"), std::string::npos) << bag;
    EXPECT_TRUE(engine::Settings::HasKey("ShengCun")) << "the world";
}

}  // namespace
}  // namespace scenetest
