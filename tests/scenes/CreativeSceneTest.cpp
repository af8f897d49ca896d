// Play tests of the creative game: start-up, walking, looking, flying, editing blocks, saving.
#include <set>

#include "GameSceneFixture.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Text.h"
#include "player/PlayerController.h"
#include "player/PlayerIO.h"
#include "world/Chunk.h"

namespace scenetest {
namespace {

using engine::GameObject;

class CreativeSceneTest : public GameScene {
protected:
    GameObject* Player() { return GameObject::Find("player"); }
    World& world() { return *World::currentWorld; }
};

TEST_F(CreativeSceneTest, ANewWorldStartsBehindItsCaptionsAndPutsThePlayerOnTheGround) {
    Load("main 1");
    ASSERT_TRUE(World::currentWorld);
    std::vector<std::string> captions;
    auto* controller = Player()->GetComponent<PlayerController>();
    EXPECT_FALSE(controller->enabled()) << "no walking before the world is ready";
    for (int i = 0; i < 15 * 30 && !world().worldInitialized; ++i) {
        Frames(1);
        std::string c = world().loadingWorldInfo->text;
        if (!c.empty() && (captions.empty() || captions.back() != c)) captions.push_back(c);
    }
    ASSERT_TRUE(world().worldInitialized);
    EXPECT_EQ(captions, (std::vector<std::string>{"正在生成世界", "生成区域", "挖掘", "生成植被", "生成地形"}));
    EXPECT_EQ(world().loadingWorldInfoShadow->text, "生成地形");
    EXPECT_TRUE(controller->enabled());
    EXPECT_FALSE(world().loadingScreen->activeSelf());
    Frames(30);
    EXPECT_TRUE(controller->m_Grounded) << "standing on the terrain at " << Player()->transform()->position().y;
    glm::vec3 p = Player()->transform()->position();
    int ground = -1;  // the highest column under the capsule's footprint
    for (float dx : {-0.3f, 0.3f})
        for (float dz : {-0.3f, 0.3f})
            ground = std::max(ground, world().world->TopSolidY(static_cast<int>(std::floor(p.x + dx)),
                                                               static_cast<int>(std::floor(p.z + dz)) + 1));
    EXPECT_NEAR(p.y - 0.9f, static_cast<float>(ground + 1), 0.05f) << "the capsule's feet rest on the top block";
}

}  // namespace
}  // namespace scenetest
