/*
 * Tests the status machine first with scripted statuses that log their calls, then with the real
 * idle, chase, attack and escape statuses on creatures in the fixture world. A status is entered
 * and asked for its successor within one ChangeStatus call, and its updates start with the next
 * frame. Many tests therefore put a creature in place, force a status and read the outcome before
 * any frame runs. The player's hit counter shows whether an attack really landed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CreatureFixture.h"
#include "creatures/AttackStatus.h"
#include "creatures/ChaseStatus.h"
#include "creatures/EscapeStatus.h"
#include "creatures/IdleStatus.h"

namespace {

using namespace creaturetest;

// A status that records what the machine does with it and names a successor when told.
class ScriptedStatus : public IStatus {
public:
    // Points at a vector owned by the test, which must outlive every call the machine still makes
    // on this status.
    std::vector<std::string>* log;
    std::string name;
    mutable std::shared_ptr<IStatus> next;

    ScriptedStatus(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    // Hands the successor over once and is null from then on, so a status that is asked again does
    // not cause a second change. The method is const, which is why next is mutable.
    std::shared_ptr<IStatus> NextStatus() const override { return std::exchange(next, nullptr); }
    void EnterStatus() override { log->push_back("enter " + name); }
    void ExitStatus() override { log->push_back("exit " + name); }
    void UpdateStatus() override { log->push_back("update " + name); }
};

class StatusMachine : public CreatureWorld {};

TEST_F(StatusMachine, TestsTheSuccessorAtEntryAndUpdatesFromTheNextFrameOn) {
    auto* machine = engine::GameObject::Create("m")->AddComponent<IStatusMachine>();
    std::vector<std::string> log;
    auto a = std::make_shared<ScriptedStatus>(&log, "a");
    auto b = std::make_shared<ScriptedStatus>(&log, "b");
    auto c = std::make_shared<ScriptedStatus>(&log, "c");
    a->next = b;  // a names b at once, b names c at once: three entries within one call
    b->next = c;
    machine->ChangeStatus(a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b", "enter c"}));
    EXPECT_EQ(machine->currentStatus, c);
    EXPECT_EQ(c->Machine.get(), machine);
    log.clear();
    Frames(2);
    // Three statuses were entered, but only the last may be updated, once per frame. A routine
    // left over from a or b would add lines here.
    EXPECT_EQ(log, (std::vector<std::string>{"update c", "update c"})) << "one routine only";

    // Also lets go of c, so nothing writes to the local log once the test has ended.
    machine->ChangeStatus(nullptr);
    log.clear();
    Frames(3);
    EXPECT_EQ(machine->currentStatus, nullptr);
    EXPECT_TRUE(log.empty()) << "no status, no routine";
}

TEST_F(StatusMachine, AHostileCreatureChasesArrivesAndHitsOnceASecondWhileInReach) {
    IEnemy* monster = MakeCreature(false, Ground(44.5f, 40.5f));
    ASSERT_TRUE(RunUntilStatus(monster, "ChaseStatus", 1));
    ASSERT_TRUE(RunUntilStatus(monster, "AttackStatus", 8)) << "the walk to the player's cell ended";
    EXPECT_EQ(vitals->hits, 1);
    // The stored health of the test player starts at 0, which GetCurrentBlood must read as never
    // hurt, that is as the full 1000. The creature's attack of 7 meets a defence of 0.
    EXPECT_EQ(PlayerInfoExtensions::GetCurrentBlood(*vitals), 1000 - 7);
    // It stands a second, idles, sees the player and comes again: about one hit a second.
    Seconds(6.0f);
    EXPECT_GE(vitals->hits, 3);
    EXPECT_LE(vitals->hits, 7);
}

TEST_F(StatusMachine, AnAttackOutOfReachChasesInSightAndIdlesOutOfSight) {
    IEnemy* monster = MakeCreature(false, Ground(46.5f, 40.5f));
    monster->_statusMachine->ChangeStatus(std::make_shared<AttackStatus>(monster));
    EXPECT_EQ(StatusOf(monster), "ChaseStatus") << "6 away: out of reach, in sight";
    EXPECT_EQ(vitals->hits, 0);

    // The two distances lie on either side of the sight range: 6 is inside it, 15 outside, and
    // both are beyond the reach of 2.
    monster->transform()->setPosition(Ground(55.5f, 40.5f));  // 15 away
    monster->_statusMachine->ChangeStatus(std::make_shared<AttackStatus>(monster));
    EXPECT_EQ(StatusOf(monster), "IdleStatus") << "idle again in the same call";
    EXPECT_EQ(vitals->hits, 0);
}

TEST_F(StatusMachine, AHitIsFollowedByOneSecondOfStanding) {
    IEnemy* monster = MakeCreature(false, Ground(41.5f, 40.5f));
    auto attack = std::make_shared<AttackStatus>(monster);
    monster->_statusMachine->ChangeStatus(attack);
    ASSERT_EQ(vitals->hits, 1);
    // 27 frames, still inside the second of standing. The 6 frames below bring the total to 1.1 s,
    // too little for a second hit to be due.
    Seconds(0.9f);
    EXPECT_EQ(monster->_statusMachine->currentStatus, attack);
    EXPECT_EQ(monster->speed, 0.0f);
    Seconds(0.2f);
    EXPECT_NE(monster->_statusMachine->currentStatus, attack);
    EXPECT_EQ(vitals->hits, 1);
}

TEST_F(StatusMachine, AHurtAnimalFleesTheWayThePlayerFacesUntilItsTimerRunsOut) {
    PlacePlayer({40.5f, kGround, 30.5f}, {0, 0, 1});
    IEnemy* animal = MakeCreature(true, Ground(40.5f, 36.5f));
    animal->runSpeed = 8;  // quick flights, so that several fit into the three seconds
    PlayerInfoExtensions::OnDamage(*animal, 1, true);
    EXPECT_FLOAT_EQ(animal->esacpeTimer, 3.0f);
    Frames(1);
    EXPECT_EQ(StatusOf(animal), "EscapeStatus");
    const float startZ = animal->transform()->position().z;
    int flights = 0;
    // Holding the last status seen keeps it alive, so a new one cannot get the same address and be
    // taken for the old one.
    std::shared_ptr<IStatus> seen;
    // About 84 frames, which stays within the three seconds of the timer.
    for (int i = 0; i < static_cast<int>(2.8f / kDt); ++i) {
        Frames(1);
        if (animal->_statusMachine->currentStatus != seen) {
            seen = animal->_statusMachine->currentStatus;
            flights += StatusOf(animal) == "EscapeStatus";
        }
    }
    EXPECT_GE(flights, 2) << "flight after flight";
    EXPECT_GT(animal->transform()->position().z, startZ + 5) << "along the player's facing (+z)";
    EXPECT_TRUE(RunUntilStatus(animal, "IdleStatus", 3));
    EXPECT_LE(animal->esacpeTimer, 0.0f);
    EXPECT_EQ(vitals->hits, 0) << "an animal never attacks";
}

TEST_F(StatusMachine, AHostileCreatureIgnoresItsEscapeTimer) {
    IEnemy* monster = MakeCreature(false, Ground(60.5f, 40.5f));  // 20 away: out of sight
    PlayerInfoExtensions::OnDamage(*monster, 1, true);
    EXPECT_LE(monster->esacpeTimer, 0.0f) << "only animals get a timer from anger";
    // Set by hand to show that a running timer alone does not make a monster flee. The 60 frames
    // are 2 s, so it is still running at the end.
    monster->esacpeTimer = 3;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        ASSERT_NE(StatusOf(monster), "EscapeStatus");
    }
}

TEST_F(StatusMachine, IdleSpellsLastTwoToFiveSecondsOrEndWithTheirWalk) {
    IEnemy* animal = MakeCreature(true, Ground(20.5f, 20.5f));
    int standing = 0, walking = 0;
    for (int spell = 0; spell < 12; ++spell) {
        auto idle = std::make_shared<IdleStatus>(animal);
        animal->_statusMachine->ChangeStatus(idle);
        ASSERT_EQ(animal->_statusMachine->currentStatus, idle);
        // Copied before any frame runs, because the timer is used up during the spell.
        const float planned = idle->timer;
        EXPECT_GE(planned, 2.0f);
        EXPECT_LE(planned, 5.0f);
        int frames = 0;
        while (animal->_statusMachine->currentStatus == idle && frames < 200) Frames(1), ++frames;
        const float lasted = static_cast<float>(frames) * kDt;
        // A walking spell may end early on arrival, so only its upper limit is checked, while a
        // standing one has to last its full time. The cap of 200 frames is 6.7 s, more than the
        // longest spell.
        if (idle->type) {
            ++walking;
            EXPECT_LE(lasted, planned + 2 * kDt);
        } else {
            ++standing;
            EXPECT_NEAR(lasted, planned, 2 * kDt) << "a standing spell re-decides when its timer runs out";
        }
    }
    EXPECT_GT(walking, 0);
}

TEST_F(StatusMachine, TheChaseTargetIsWhereThePlayerStoodWhenItBegan) {
    IEnemy* monster = MakeCreature(false, Ground(46.5f, 40.5f));
    monster->_statusMachine->ChangeStatus(std::make_shared<ChaseStatus>(monster));
    // No frame has run since the chase began, so the target must have been taken on entry. From
    // the old spot the player is 12 away, beyond both reach and sight.
    PlacePlayer({40.5f, kGround, 52.5f});  // moves away at once, out of sight of that spot
    for (int i = 0; i < 240 && StatusOf(monster) == "ChaseStatus"; ++i) Frames(1);
    EXPECT_EQ(StatusOf(monster), "IdleStatus") << "arrived, found nobody in reach or sight";
    EXPECT_EQ(vitals->hits, 0);
    const glm::vec3 at = monster->transform()->position();
    EXPECT_NEAR(at.x, 40.5f, 0.01f);
    EXPECT_NEAR(at.z, 40.5f, 0.01f) << "it went to the old spot";
}

}  // namespace
