// A game with a component that throws every frame plays on, and quitting still saves the world.
#include <stdexcept>

#include "GameSceneFixture.h"
#include "engine/platform/Debug.h"

namespace scenetest {
namespace {

// The test adds a component that throws in each Update while a world is still loading, then checks
// that start-up completes, the throw is logged and a placed block survives a restart.
class Broken : public engine::Component {
public:
    void Update() override { throw std::runtime_error("broken every frame"); }
};

using ThrowingComponentTest = GameScene;

TEST_F(ThrowingComponentTest, TheGamePlaysOnAndTheQuitSavesTheWorld) {
    engine::LogCapture log;
    Load("main 1");
    engine::GameObject::Create("broken")->AddComponent<Broken>();
    ASSERT_TRUE(RunUntilInitialized()) << "the world finished its start-up around the throws";
    // Block 21 is the marker for the save: it is placed before Restart and read back from the same
    // cell once the second load has finished.
    World::currentWorld->PlaceBlock(100, 41, 100, 21);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Broken on 'broken' threw in Update"));
    Restart();
    EXPECT_TRUE(engine::Settings::HasKey("ChuangZao")) << "the quit-time save happened";
    Load("main 1");
    ASSERT_TRUE(RunUntilInitialized());
    EXPECT_TRUE(World::currentWorld->worldIsFromSaveFile);
    EXPECT_EQ(World::currentWorld->GetBlock(100, 41, 100), 21);
}

}  // namespace
}  // namespace scenetest
