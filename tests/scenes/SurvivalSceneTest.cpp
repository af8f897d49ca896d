// Play tests of the survival game through the real input path: the first start, mining wood,
// crafting and equipping, eating, the vitals over time, death and revival, the day clock,
// pick-ups and saving.
#include "GameSceneFixture.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"
#include "items/New_BagManager.h"
#include "items/New_BagSolt.h"
#include "items/New_Synthesis.h"
#include "items/Pickupable.h"
#include "player/PlayerController.h"
#include "survival/New_PlayerManager.h"
#include "survival/New_TimeManager.h"
#include "survival/PlayerInfoExtensions.h"
#include "survival/WeaponManager.h"
#include "survival/WhenDie.h"
#include "world/Chunk.h"
#include "world/SkyboxManager.h"

namespace scenetest {
namespace {

using engine::GameObject;
using X = PlayerInfoExtensions;

class SurvivalSceneTest : public GameScene {
protected:
    New_PlayerManager& Player() { return *New_PlayerManager::instance; }
    New_BagManager& Bag() { return *New_BagManager::instance; }
    World& world() { return *World::currentWorld; }

    void StartPlaying() {
        Load("main");
        ASSERT_TRUE(RunUntilInitialized());
        Frames(30);
    }
    // A log stands right in front of the camera, in the middle of the screen.
    glm::ivec3 LogInFront() {
        glm::vec3 eye = GameObject::Find("Main Camera")->transform()->position();
        glm::vec3 ahead = eye + GameObject::Find("Main Camera")->transform()->forward() * 2.0f;
        glm::ivec3 cell(static_cast<int>(std::floor(ahead.x)), static_cast<int>(std::floor(ahead.y)),
                        static_cast<int>(std::floor(ahead.z)) + 1);
        world().PlaceBlock(cell.x, cell.y, cell.z, 13);
        int i = cell.x / 16, j = cell.y / 16, k = cell.z / 16;
        if (world().chunks(i, j, k)) world().chunks(i, j, k)->Regenerate();
        Frames(2);
        return cell;
    }
    void Hold(glm::vec2 at, float seconds) {
        input->MoveMouse(at);
        input->PressMouse(0);
        Frames(static_cast<int>(seconds / kDt) + 1);
        input->ReleaseMouse(0);
        Frames(1);
    }
    glm::vec2 Centre() const { return {engine::Screen::width * 0.5f, engine::Screen::height * 0.5f}; }
    New_BagSolt* QuickSlot(int i) {
        return Bag().quickBar_tra->GetChild(i)->GetChild(0)->gameObject()->GetComponent<New_BagSolt>();
    }
};

TEST_F(SurvivalSceneTest, ANewGameEquipsTheAxeAndLeavesTheQuickBarEmpty) {
    StartPlaying();
    ASSERT_TRUE(Player().weapon);
    EXPECT_EQ(Player().weapon->itemName, "斧头");
    EXPECT_TRUE(Bag().quickBarItems.empty());
    EXPECT_TRUE(WeaponManager::instance->weaponTransform) << "the axe is in the hand";
    EXPECT_EQ(engine::Settings::GetString("E_Weapon"), "斧头");
    EXPECT_EQ(X::GetCurrentBlood(Player()), 100);
}

TEST_F(SurvivalSceneTest, HoldingOnALogBreaksItAndTheWoodFliesIntoTheQuickBar) {
    StartPlaying();
    glm::ivec3 log = LogInFront();
    float miningTime = Player().GetBlockMiningTime(13) / Player().GetWeaponExcavateSpeed();
    EXPECT_FLOAT_EQ(miningTime, 3.5f / 1.5f);
    Hold(Centre(), miningTime - 0.3f);
    EXPECT_EQ(world().GetBlock(log.x, log.y, log.z), 13) << "released before its time: still there";
    Hold(Centre(), miningTime + 0.1f);
    EXPECT_EQ(world().GetBlock(log.x, log.y, log.z), 0);
    Frames(90);
    EXPECT_EQ(Bag().GetItemCount("木头"), 1);
    EXPECT_TRUE(engine::FindObjectsOfType<Pickupable>().empty());
}

}  // namespace
}  // namespace scenetest
