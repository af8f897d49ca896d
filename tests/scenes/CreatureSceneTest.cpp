// Play tests of creatures in the game scenes: a night fight in survival through the real input
// path, and animals that nobody can hurt in creative.
#include <algorithm>

#include "GameSceneFixture.h"
#include "OpenGround.h"
#include "creatures/AStar.h"
#include "creatures/EnemyCreator.h"
#include "creatures/HurtFlash.h"
#include "creatures/IEnemy.h"
#include "creatures/IStatus.h"
#include "creatures/IStatusMachine.h"
#include "creatures/StatusExtension.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"
#include "items/New_BagManager.h"
#include "items/Pickupable.h"
#include "survival/Melee.h"
#include "survival/New_PlayerManager.h"
#include "survival/New_TimeManager.h"
#include "survival/PlayerInfoExtensions.h"
#include "world/BlockGrid.h"
#include "world/World.h"

namespace scenetest {
namespace {

using engine::GameObject;
using X = PlayerInfoExtensions;

class CreatureSceneTest : public GameScene {
protected:
    void StartPlaying(const std::string& scene) {
        Load(scene);
        ASSERT_TRUE(RunUntilInitialized());
        Frames(30);
    }
    void RunSeconds(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }
    engine::Transform& Body() { return *GameObject::Find("player")->transform(); }
    // Runs until a live creature of this kind exists; null after `maxSeconds`.
    IEnemy* WaitForCreature(bool friendly, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
            Frames(1);
            for (IEnemy* e : IEnemy::AllEnemy)
                if (e->friendly == friendly && e->started() && !e->gameObject()->destroyRequested())
                    return e;
        }
        return nullptr;
    }
    // Where a creature stands `ahead` units in front of the player, on the ground there.
    glm::vec3 GroundAhead(float ahead) {
        glm::vec3 at = Body().position() + glm::normalize(glm::vec3(Body().forward().x, 0, Body().forward().z)) * ahead;
        glm::ivec3 cell = IEnemy::SettleOnGround(AStar::GetPosition(at));
        return AStar::GetWorldPosition(cell - glm::ivec3(0, 1, 0));
    }
    // Puts the player on open level ground (a 5 x 5 patch of one height with air above) near the
    // spawn point, so that nothing but the fight decides where a creature can go.
    void StandOnOpenGround() {
        auto at = OpenGroundNear(*World::currentWorld->world, Body().position());
        ASSERT_TRUE(at) << "no open ground";
        Body().setPosition(*at);
        RunSeconds(1);
    }
    std::string StatusOf(IEnemy* e) {
        return e->_statusMachine && e->_statusMachine->currentStatus
                   ? StatusExtension::GetStatusName(*e->_statusMachine->currentStatus)
                   : "";
    }
    void Tap() {
        input->MoveMouse({engine::Screen::width * 0.5f, engine::Screen::height * 0.5f});
        input->PressMouse(0);
        Frames(1);
        input->ReleaseMouse(0);
        Frames(2);
    }
    // Only this creature stays, and no more come.
    void KeepOnly(IEnemy* keep) {
        engine::Destroy(GameObject::Find("EnemyCreator"));
        for (IEnemy* e : std::vector<IEnemy*>(IEnemy::AllEnemy))
            if (e != keep) engine::Destroy(e->gameObject());
        Frames(1);
    }
};

TEST_F(CreatureSceneTest, AtNightAMonsterChasesStrikesOnceASecondAndDiesToTapsLeavingItsDrops) {
    New_TimeManager::isDay = true;
    StartPlaying("main");
    StandOnOpenGround();
    auto* clock = engine::FindObjectOfType<New_TimeManager>();
    ASSERT_NE(clock, nullptr);
    clock->currTime = 479;
    RunSeconds(1.5f);
    ASSERT_FALSE(New_TimeManager::isDay);

    IEnemy* monster = WaitForCreature(false, 90);
    ASSERT_NE(monster, nullptr) << "the spawner makes monsters at night";
    EXPECT_TRUE(std::none_of(IEnemy::AllEnemy.begin(), IEnemy::AllEnemy.end(), [](IEnemy* e) { return e->friendly; }))
        << "no animals by night";
    KeepOnly(monster);
    engine::Ref<IEnemy> alive(monster);

    // Put it where it sees the player: it chases, and once in reach strikes about once a second.
    monster->transform()->setPosition(GroundAhead(5));
    monster->_statusMachine->ChangeStatus(monster->_statusMachine->currentStatus);
    Frames(1);
    EXPECT_EQ(StatusOf(monster), "ChaseStatus");
    New_PlayerManager& player = *New_PlayerManager::instance;
    int hits = 0, last = X::GetCurrentBlood(player);
    bool heard = false;
    for (int i = 0; i < static_cast<int>(8 / kDt); ++i) {
        Frames(1);
        const int now = X::GetCurrentBlood(player);
        hits += now < last;
        last = now;
        heard = heard || GameObject::Find("hurt");
    }
    EXPECT_TRUE(heard) << "a hit sounds";
    EXPECT_GE(hits, 4) << "once a second while in reach, after the walk";
    EXPECT_LE(hits, 8);
    EXPECT_NE(engine::FindObjectOfType<HurtFlash>(), nullptr) << "each hit tints the screen";
    EXPECT_LT(X::GetCurrentBlood(player), 100);

    // The player's taps kill it; its drops fly into the bag.
    monster->dropList = {{"骨头", 2.0f, 2}};
    const int bonesBefore = New_BagManager::instance->GetItemCount("骨头");
    int taps = 0;
    glm::vec3 diedAt{0};
    while (alive && !alive->gameObject()->destroyRequested() && taps < 120) {
        if (!InMeleeCone(Body(), monster->transform()->position())) monster->transform()->setPosition(GroundAhead(2.5f));
        diedAt = monster->transform()->position();
        Tap();
        ++taps;
    }
    Frames(1);
    EXPECT_FALSE(alive) << "dead after " << taps << " taps";
    GameObject* burst = GameObject::Find("CreatureDeath");
    ASSERT_NE(burst, nullptr) << "a burst where it died";
    EXPECT_LT(glm::distance(burst->transform()->position(), diedAt), 3.0f);
    EXPECT_NE(GameObject::Find("creature_death"), nullptr) << "and its cry";
    EXPECT_EQ(engine::FindObjectsOfType<Pickupable>().size(), 2u);
    RunSeconds(3);
    EXPECT_EQ(New_BagManager::instance->GetItemCount("骨头"), bonesBefore + 2);
    EXPECT_TRUE(engine::FindObjectsOfType<Pickupable>().empty());
}

// A hollow under the player's feet (a cave, or the open space under a canopy) is not where the
// player stands: the chase still ends next to the player, and the monster strikes.
TEST_F(CreatureSceneTest, AMonsterStrikesAPlayerStandingOverACave) {
    New_TimeManager::isDay = true;
    StartPlaying("main");
    StandOnOpenGround();
    const glm::ivec3 feet = AStar::GetPosition(glm::ceil(Body().position()) - glm::vec3(0.5f));
    for (int x = feet.x - 1; x <= feet.x + 1; ++x)
        for (int z = feet.z - 1; z <= feet.z + 1; ++z)
            for (int y = feet.y - 5; y <= feet.y - 4; ++y) World::currentWorld->TrySetBlock(x, y, z, 0);
    engine::FindObjectOfType<New_TimeManager>()->currTime = 479;
    IEnemy* monster = WaitForCreature(false, 90);
    ASSERT_NE(monster, nullptr);
    KeepOnly(monster);

    monster->transform()->setPosition(GroundAhead(3));
    monster->_statusMachine->ChangeStatus(monster->_statusMachine->currentStatus);
    const int before = X::GetCurrentBlood(*New_PlayerManager::instance);
    RunSeconds(5);
    EXPECT_LT(X::GetCurrentBlood(*New_PlayerManager::instance), before) << "struck, not waiting in the cave";
    EXPECT_LT(glm::distance(monster->transform()->position(), Body().position()), monster->attackDistance);
}

TEST_F(CreatureSceneTest, InCreativeAnimalsComeAndNothingHurtsThem) {
    New_TimeManager::isDay = true;
    StartPlaying("main 1");
    StandOnOpenGround();
    IEnemy* animal = WaitForCreature(true, 60);
    ASSERT_NE(animal, nullptr) << "the creative scene spawns animals";
    animal->transform()->setPosition(GroundAhead(3));
    for (int i = 0; i < 5; ++i) Tap();
    EXPECT_EQ(X::GetCurrentBlood(*animal), animal->maxBlood);
    EXPECT_LE(animal->esacpeTimer, 0.0f) << "not even frightened";
    EXPECT_FLOAT_EQ(animal->_slider->value(), 1.0f);
}

}  // namespace
}  // namespace scenetest
