// The strike cone of the melee tap and the break button: 5 units, 60 degrees, every creature in it.
#include <gtest/gtest.h>

#include "creatures/IEnemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/settings/Settings.h"
#include "survival/Melee.h"
#include "survival/PlayerInfoExtensions.h"

namespace {

using engine::GameObject;

class MeleeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::SetInt("GameMode", 0);
        player = GameObject::Create("player")->transform();  // at the origin, facing +z
    }
    void TearDown() override { engine::Settings::DeleteKey("GameMode"); }
    IEnemy* Creature(glm::vec3 at) {
        auto* obj = GameObject::Create("Creature");
        obj->transform()->setPosition(at);
        return obj->AddComponent<IEnemy>([](IEnemy& e) { e.maxBlood = 50; });
    }
    engine::Runtime runtime;
    engine::Transform* player = nullptr;
};

TEST_F(MeleeTest, ConeTable) {
    struct Case {
        glm::vec3 at;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 3}, true},  {{0, 0, 5}, true},   {{0, 0, 5.1f}, false}, {{0, 0, -2}, false},
        {{2, 0, 2}, true},  // 45 degrees
        {{3, 0, 1}, false},  // 71 degrees
        {{0, 0, 0}, true},   // standing in the player
        {{0, -0.9f, 0.5f}, true},  // at the player's feet, just in front: the cone is about the facing on the ground
        {{0, -0.9f, -0.5f}, false},  // at the feet, behind
        {{0, -5.0f, 0.5f}, false},   // in front but more than 5 away
    };
    for (const Case& c : cases) EXPECT_EQ(InMeleeCone(*player, c.at), c.inside) << c.at.x << " " << c.at.z;
}

TEST_F(MeleeTest, EveryCreatureInTheConeIsHitAndNoneBehind) {
    IEnemy* front = Creature({0, 0, 2});
    IEnemy* side = Creature({1.5f, 0, 3});
    IEnemy* behind = Creature({0, 0, -2});
    StrikeCreatures(*player, 7);
    EXPECT_EQ(PlayerInfoExtensions::GetCurrentBlood(*front), 43);
    EXPECT_EQ(PlayerInfoExtensions::GetCurrentBlood(*side), 43);
    EXPECT_EQ(PlayerInfoExtensions::GetCurrentBlood(*behind), 50);
}

}  // namespace
