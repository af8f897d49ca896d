/*
 * Runs creatures through spawning, settling on the ground, damage, drops, walking and timed
 * spawning, all in the fixture's flat grass world. Tests set a creature up, advance whole frames
 * of 1/30 s and then read its public state, because most effects of a change appear only in a
 * later frame. The live creatures, the debug key switch and the day flag are static, so tests that
 * change the last two put them back by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CreatureFixture.h"
#include "creatures/AStar.h"
#include "creatures/EnemyCreator.h"
#include "creatures/FaceCamera.h"
#include "survival/New_TimeManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace {

using namespace creaturetest;
using engine::GameObject;

class Creature : public CreatureWorld {
protected:
    int drops = 0;
    // Each copy made from this template adds one to drops, so the tests can count dropped items
    // without looking for them in the scene. The factory captures this and must not be used after
    // the fixture is gone.
    engine::Template CountedDrop() {
        return engine::Template{[this] {
            ++drops;
            return GameObject::Create("drop");
        }};
    }
    engine::Template CreatureTemplate(bool friendly) {
        return engine::Template{[friendly] {
            GameObject* o = GameObject::Create("creature");
            o->AddComponent<IEnemy>([friendly](IEnemy& e) { e.friendly = friendly; });
            return o;
        }};
    }
    static int Alive() { return static_cast<int>(IEnemy::AllEnemy.size()); }
};

TEST_F(Creature, SettlingFindsTheFirstAirCellFromTenBelowUpToNineAbove) {
    struct Case {
        const char* name;
        int startY;
        int expectedY;
    };
    // Grass fills y 0..4.
    for (const Case& c : std::vector<Case>{{"high in the air", 30, 20},
                                           {"just above the ground", 8, 5},
                                           {"buried", 3, 5},
                                           {"deep down", 0, 5}}) {
        // The search runs upwards from ten below the start. From 30 it begins at 20, which is
        // already air, so the creature is left high up; from 8 it begins at -2, and cells below
        // the world do not count as air, so it ends at 5.
        EXPECT_EQ(IEnemy::SettleOnGround({10, c.startY, 10}).y, c.expectedY) << c.name;
    }
    // With a start at 12 the cells 2 to 21 are all stone, so the search runs out and the answer is
    // 12 + 10 = 22, although that cell is stone too.
    Fill({10, 0, 10}, {10, 31, 10}, BlockId::Stone);  // a solid column
    EXPECT_EQ(IEnemy::SettleOnGround({10, 12, 10}).y, 22) << "all twenty solid: ten above";
}

TEST_F(Creature, AStandingCellIsTheAirOnTheNearestGroundOfItsColumn) {
    // Grass fills y 0..4; a hollow at 2 and a canopy at 10..11 over the same column.
    Fill({10, 2, 10}, {10, 2, 10}, BlockId::Air);
    // The canopy's top block is at 11, so 12 is the first cell above it. From 9 the way down ends
    // on the grass at 5, while from 4, inside the grass, the search goes up to 5 even though the
    // hollow at 2 is also air.
    Fill({10, 10, 10}, {10, 11, 10}, BlockId::Stone);
    EXPECT_EQ(IEnemy::StandingCell({10, 12, 10}).y, 12) << "on the canopy, not under it";
    EXPECT_EQ(IEnemy::StandingCell({10, 9, 10}).y, 5) << "under the canopy, on the ground";
    EXPECT_EQ(IEnemy::StandingCell({10, 4, 10}).y, 5) << "out of the ground, not into the hollow";
    EXPECT_EQ(IEnemy::StandingCell({11, 8, 10}).y, 5) << "down through air";
}

TEST_F(Creature, ASpawnPlacesTheCreatureOnTheGroundNearThePlayer) {
    IEnemy::CreateEnemy(CreatureTemplate(true));
    // The creature settles in its first frame, so its position means nothing before this. The
    // fixture seeds the random generator, which makes the chosen spot the same on every run.
    Frames(1);
    ASSERT_EQ(Alive(), 1);
    glm::vec3 at = IEnemy::AllEnemy[0]->transform()->position();
    EXPECT_FLOAT_EQ(at.y, kGround + 1.0f) << "on the settled cell's world position";
    EXPECT_LE(std::abs(at.x - 40.5f), 41.0f);
    EXPECT_LE(std::abs(at.z - 40.5f), 21.0f);
}

TEST_F(Creature, ASpawnOverAirOrDirtRemovesTheCreatureAtOnce) {
    for (BlockId floor : {BlockId::Air, BlockId::Dirt}) {
        // Replaces the whole floor, so that wherever the random spot falls the creature finds the
        // same block under it.
        Fill({0, 0, 0}, {79, kGround - 1, 79}, floor);
        IEnemy::CreateEnemy(CreatureTemplate(false));
        Frames(2);
        EXPECT_EQ(Alive(), 0) << static_cast<int>(floor);
    }
}

TEST_F(Creature, ElevenLiveAtMostAndADeathMakesRoom) {
    // Fifteen attempts against a limit of eleven: the last four must leave the count alone.
    for (int i = 0; i < 15; ++i) {
        IEnemy::CreateEnemy(CreatureTemplate(true));
        Frames(1);
    }
    EXPECT_EQ(Alive(), 11);
    IEnemy* first = IEnemy::AllEnemy[0];
    // Writing the health directly goes round OnDamage; the creature notices its death in its next
    // frame.
    first->_currentBlood = PlayerInfoExtensions::DEAD;
    Frames(1);
    EXPECT_EQ(Alive(), 10);
    IEnemy::CreateEnemy(CreatureTemplate(true));
    Frames(1);
    EXPECT_EQ(Alive(), 11);
}

TEST_F(Creature, FarFromThePlayerACreatureDiesAndDropsOnlyInSurvival) {
    for (int mode : {0, 1}) {
        engine::Settings::SetInt("GameMode", mode);
        drops = 0;
        IEnemy* e = MakeCreature(true, Ground(40.5f, 40.5f));
        e->drop = CountedDrop();
        // A probability of 2 always passes and gives its count of 2, while 0 never passes, so
        // exactly 2 drops are expected and the count of 5 must not show up.
        e->dropList = {{"生肉", 2.0f, 2}, {"皮革", 0.0f, 5}};
        e->defence = 5;
        // With 30 health and a defence of 5 each frame takes 30 - 5 = 25: 5 is left after the
        // first frame and the second one kills. Five frames leave some room.
        PlacePlayer({40.5f, kGround, 40.5f - 61});  // 61 away
        Frames(5);
        if (mode == 0) {
            EXPECT_EQ(Alive(), 0) << "full health less defence every frame: dead in a few";
            EXPECT_EQ(drops, 2) << "probability above 1 always, 0 never";
        } else {
            EXPECT_EQ(Alive(), 1) << "nobody is hurt in creative";
            EXPECT_EQ(drops, 0);
            engine::Destroy(e->gameObject());
            Frames(1);
        }
        PlacePlayer({40.5f, kGround, 40.5f});
    }
}

TEST_F(Creature, DropsFollowTheirProbabilities) {
    int dropsOfHalf = 0;
    for (int i = 0; i < 40; ++i) {
        drops = 0;
        IEnemy* e = MakeCreature(true, Ground(40.5f, 44.5f));
        e->drop = CountedDrop();
        e->dropList = {{"骨头", 0.5f, 1}};
        e->_currentBlood = PlayerInfoExtensions::DEAD;
        Frames(1);
        dropsOfHalf += drops;
    }
    // Forty trials at one half give 20 on average with a standard deviation of about 3.2. The
    // accepted range of 9 to 31 is wide enough to survive a change of seed or of the order in
    // which random numbers are drawn.
    EXPECT_GT(dropsOfHalf, 8);
    EXPECT_LT(dropsOfHalf, 32);
}

TEST_F(Creature, HitsWithinTheFlashExtendIt) {
    const engine::Color green(0, 1, 0, 1), red(1, 0, 0, 1);
    GameObject* obj = GameObject::Create("creature");
    GameObject* leg = GameObject::Create("leg");
    leg->transform()->SetParent(obj->transform());
    // The leg and its material must be in place before the first frame, when the creature collects
    // the materials of its children.
    leg->AddComponent<engine::MeshRenderer>()->sharedMaterials = {engine::Material::Create(engine::ShaderKind::Lit)};
    leg->GetComponent<engine::MeshRenderer>()->sharedMaterials[0]->setColor(green);
    IEnemy* e = obj->AddComponent<IEnemy>();
    Frames(1);
    e->transform()->setPosition(Ground(50.5f, 40.5f));
    ASSERT_EQ(e->materials.size(), 1u);
    const engine::Material& m = *e->materials[0];
    EXPECT_FALSE(e->isRed) << "the first frame puts the stored colours back";
    EXPECT_EQ(m.color(), green);
    PlayerInfoExtensions::OnDamage(*e, 1, true);
    Frames(1);
    EXPECT_TRUE(e->isRed);
    EXPECT_EQ(m.color(), red);
    Frames(1);  // 0.067 s after the hit
    PlayerInfoExtensions::OnDamage(*e, 1, true);
    Frames(2);  // 0.133 s after the first hit, 0.067 after the second
    EXPECT_TRUE(e->isRed) << "the second hit extended the flash";
    // Now 0.2 s after the first hit and 0.133 s after the second, which is past the 0.1 s that a
    // flash lasts.
    Frames(2);
    EXPECT_FALSE(e->isRed) << "0.1 s after the last hit it is over";
    EXPECT_EQ(m.color(), green);
}

TEST_F(Creature, TheHealthBarShowsFullForACreatureNeverHitAndFallsWithHits) {
    GameObject* obj = GameObject::Create("creature");
    // The slider hangs under the creature before its first frame, so that the creature can find it
    // by itself.
    GameObject* bar = engine::ui::CreateUIObject("bar", obj);
    auto* slider = bar->AddComponent<engine::ui::Slider>();
    IEnemy* e = obj->AddComponent<IEnemy>([](IEnemy& c) { c.maxBlood = 40; });
    Frames(1);
    e->transform()->setPosition(Ground(44.5f, 40.5f));
    Frames(1);
    EXPECT_EQ(e->_slider.get(), slider);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    // Health goes from 40 to 30, and 30 / 40 = 0.75 is what the bar must show.
    PlayerInfoExtensions::OnDamage(*e, 10, true);
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
}

TEST_F(Creature, DebugKeyQHurtsEveryCreatureByTenWhenDebugKeysAreOn) {
    IEnemy* a = MakeCreature(true, Ground(44.5f, 40.5f));
    IEnemy* b = MakeCreature(false, Ground(36.5f, 30.5f));
    auto input = std::make_shared<engine::ScriptedInput>();
    rt.AddSystem(std::make_shared<engine::InputSystem>(input));
    input->PressKey(engine::KeyCode::Q);
    Frames(1);
    EXPECT_EQ(PlayerInfoExtensions::GetCurrentBlood(*a), 30) << "off without --debug-keys";
    // The key has to be released for a frame, or the next PressKey would only continue the old
    // press and not count as a new one.
    input->ReleaseKey(engine::KeyCode::Q);
    Frames(1);
    // The switch is static and would stay on for later tests, so it is turned off again right
    // after the frames that need it.
    IEnemy::debugKeys = true;
    input->PressKey(engine::KeyCode::Q);
    Frames(2);  // held: one press, one hurt
    IEnemy::debugKeys = false;
    EXPECT_EQ(PlayerInfoExtensions::GetCurrentBlood(*a), 20);
    EXPECT_EQ(PlayerInfoExtensions::GetCurrentBlood(*b), 20);
}

TEST_F(Creature, APathWithEqualStartAndGoalArrivesWithoutMoving) {
    IEnemy* e = MakeCreature(false, Ground(20.5f, 20.5f));
    e->ClearStatus();
    // Without a status the machine cannot start a walk of its own and disturb the one under test.
    e->_statusMachine->ChangeStatus(nullptr);
    const glm::vec3 at = e->transform()->position();
    // The offset leads to (20.7, 20.6), still in the creature's own cell, so start and goal are
    // the same cell though the points differ.
    e->StartFindPath(at + glm::vec3(0.2f, 0, 0.1f));
    Frames(4);
    EXPECT_EQ(e->distance, 0);
    EXPECT_EQ(e->transform()->position(), at);
}

TEST_F(Creature, AWalkTakesAboutOneOverSpeedPerWaypoint) {
    IEnemy* e = MakeCreature(false, Ground(20.5f, 20.5f));
    e->_statusMachine->ChangeStatus(nullptr);
    e->ClearStatus();
    e->speed = 2;
    // Four cells away at speed 2. The formula below gives 5 * (0.5 + 0.067) + 0.033 = 2.87 s, or
    // 86 frames, with six frames of tolerance. The loop takes distance 0 as arrival and gives up
    // after 300 frames.
    e->StartFindPath(Ground(24.5f, 20.5f));
    int frames = 0;
    while (e->distance != 0 && frames < 300) Frames(1), ++frames;
    EXPECT_EQ(e->distance, 0);
    const glm::vec3 end = e->transform()->position();
    EXPECT_NEAR(end.x, 24.5f, 1e-4f);
    EXPECT_FLOAT_EQ(end.y, static_cast<float>(kGround));
    // Five waypoints (the own cell first) at half a second and about two frames each, after
    // the search's frame.
    EXPECT_NEAR(static_cast<float>(frames) * kDt, 5 * (0.5f + 2 * kDt) + kDt, 6 * kDt);
}

TEST_F(Creature, ATargetBeyondTwentyIsRefusedAndTheCreatureIdles) {
    engine::LogCapture log;
    IEnemy* e = MakeCreature(false, Ground(20.5f, 20.5f));
    // The goal is 25 cells away along z. The refusal happens inside the call, so the log and the
    // status are read without running a frame.
    e->StartFindPath(Ground(20.5f, 45.5f));
    EXPECT_TRUE(log.Contains("距离过大寻路失败"));
    EXPECT_EQ(StatusOf(e), "IdleStatus");
}

}  // namespace

namespace {

using namespace creaturetest;

class Spawner : public CreatureWorld {
protected:
    static engine::Template Kind(bool friendly) {
        return engine::Template{[friendly] {
            engine::GameObject* o = engine::GameObject::Create(friendly ? "animal" : "monster");
            o->AddComponent<IEnemy>([friendly](IEnemy& e) { e.friendly = friendly; });
            return o;
        }};
    }
};

TEST_F(Spawner, AnimalsByDayMonstersByNightAboutThreeTimesInTen) {
    auto* clock = engine::GameObject::Create("TimeManager")->AddComponent<New_TimeManager>();
    auto* creator = engine::GameObject::Create("EnemyCreator")->AddComponent<EnemyCreator>([](EnemyCreator& c) {
        c.Friend = {Kind(true)};
        c.Enemy = {Kind(false)};
    });
    Frames(1);  // the spawner subscribes at its first frame
    for (bool day : {true, false}) {
        New_TimeManager::isDay = day;
        int made = 0;
        // Sixty ticks at three in ten give about 18 creatures; the bounds accept 7 to 31. Each
        // creature is destroyed in the tick that made it, which keeps the limit of eleven from
        // cutting the count short.
        for (int second = 0; second < 60; ++second) {
            clock->OnTimeUpdate.Invoke(0.5f);
            Frames(1);
            // Walks over a copy, since destroying creatures changes the list of live ones.
            for (IEnemy* e : std::vector<IEnemy*>(IEnemy::AllEnemy)) {
                EXPECT_EQ(e->friendly, day);
                ++made;
                engine::Destroy(e->gameObject());
            }
            Frames(1);
        }
        EXPECT_GT(made, 6) << day;
        EXPECT_LT(made, 32) << day;
    }
    New_TimeManager::isDay = true;
    creator->Enemy.clear();
    New_TimeManager::isDay = false;
    // At three in ten, twenty ticks without a single spawn would happen by chance less than once
    // in a thousand runs, so an empty world shows that the empty list was respected.
    for (int second = 0; second < 20; ++second) clock->OnTimeUpdate.Invoke(0.5f);
    Frames(1);
    EXPECT_TRUE(IEnemy::AllEnemy.empty()) << "an empty list spawns nothing";
    New_TimeManager::isDay = true;
}

}  // namespace

namespace {

using creaturetest::CreatureWorld;

TEST_F(CreatureWorld, AHealthBarBehindAHillIsHiddenAndShowsAgainInTheOpen) {
    // The grass reaches y 5; a wall of stone between x 50 and 51 up to y 9.
    Fill({50, kGround, 30}, {50, kGround + 3, 50}, BlockId::Stone);
    const glm::vec3 eye(40.5f, kGround + 1.6f, 40.5f), behind(60.5f, kGround + 2.0f, 40.5f), open(40.5f, kGround + 2.0f, 55.5f);
    // The line climbs from 6.6 to 7 over 20 cells and crosses the wall at a height of about 6.8,
    // where stone fills 5 to 8. The line to the open point keeps to x 40.5 and never reaches the
    // wall.
    EXPECT_TRUE(FaceCamera::Blocked(eye, behind));
    EXPECT_FALSE(FaceCamera::Blocked(eye, open));
    Fill({45, kGround, 45}, {45, kGround + 3, 50}, BlockId::Leaves);
    EXPECT_FALSE(FaceCamera::Blocked(eye, open)) << "leaves let it show";
    // This line starts at y 3 inside the grass and rises 4 over 15 cells, so it runs through solid
    // blocks for about the first 7.5 of them.
    EXPECT_TRUE(FaceCamera::Blocked({40.5f, kGround - 2.0f, 40.5f}, open)) << "seen from under the ground";
}

}  // namespace
