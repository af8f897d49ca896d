// The weapon in hand (models, the swing, the cool-down) and the day clock (phases, the event).
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "survival/New_TimeManager.h"
#include "survival/WeaponManager.h"

namespace {

using engine::GameObject;

engine::Template Model() {
    return engine::Template{[] { return GameObject::Create("Model"); }};
}

class WeaponManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input::Reset();
        runtime.AddSystem(std::make_shared<engine::InputSystem>(input));
        hand = GameObject::Create("Hand")->AddComponent<WeaponManager>();
        runtime.Frame(kDt);
    }
    // Takes two frames, one with the button down and one with it up, so each call moves the clock
    // on by 0.1 s.
    void Press() {
        input->PressMouse(0);
        runtime.Frame(kDt);
        input->ReleaseMouse(0);
        runtime.Frame(kDt);
    }
    // The angle of the whole rotation, whatever its axis, so 0 means the model is not turned at
    // all.
    float TiltDegrees() { return glm::degrees(glm::angle(hand->weaponTransform->localRotation())); }
    static constexpr float kDt = 0.05f;
    engine::Runtime runtime;
    std::shared_ptr<engine::ScriptedInput> input = std::make_shared<engine::ScriptedInput>();
    WeaponManager* hand = nullptr;
};

TEST_F(WeaponManagerTest, EquippingTwiceLeavesOneModelAtTheHand) {
    hand->EquipNewWeapon(Model());
    hand->EquipNewWeapon(Model());
    runtime.Frame(kDt);
    EXPECT_EQ(hand->transform()->childCount(), 1);
    ASSERT_TRUE(hand->weaponTransform);
    EXPECT_EQ(hand->weaponTransform->localPosition(), WeaponManager::kHandPosition);
    EXPECT_FLOAT_EQ(TiltDegrees(), 0);
    hand->EquipNewWeapon({});
    runtime.Frame(kDt);
    EXPECT_EQ(hand->transform()->childCount(), 0) << "an empty template empties the hand";
    EXPECT_FALSE(hand->weaponTransform);
}

TEST_F(WeaponManagerTest, APressSwingsToTheMiddleAndBackAndRepeatsAfterTheCoolDown) {
    hand->EquipNewWeapon(Model());
    for (int i = 0; i < 12; ++i) runtime.Frame(kDt);  // past the first cool-down
    input->PressMouse(0);
    runtime.Frame(kDt);
    input->ReleaseMouse(0);
    EXPECT_TRUE(hand->isAttacking);
    float first = hand->lastAttackTime;
    float peak = 0;
    // Eight frames are 0.4 s, in which the whole swing must finish. The tilt is sampled once a
    // frame and can miss the exact middle, hence the tolerance of 3 degrees.
    for (int i = 0; i < 8; ++i) {
        runtime.Frame(kDt);
        peak = std::max(peak, TiltDegrees());
    }
    EXPECT_NEAR(peak, 45, 3) << "tilted by the swing angle at the middle";
    EXPECT_FALSE(hand->isAttacking);
    EXPECT_FLOAT_EQ(TiltDegrees(), 0) << "back at rest";
    // This press lands 0.45 s after the first and must be refused. Its second frame and the four
    // below bring the next press to 0.75 s, which must be accepted, so the cool-down has to end
    // between the two.
    Press();  // within the cool-down of the first
    EXPECT_FLOAT_EQ(hand->lastAttackTime, first);
    for (int i = 0; i < 4; ++i) runtime.Frame(kDt);
    Press();
    EXPECT_GT(hand->lastAttackTime, first) << "a press after the cool-down swings again";
}

class DayClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static and outlives the clock, so it is set before each test and put back
        // afterwards.
        New_TimeManager::isDay = true;
        clock = GameObject::Create("Clock")->AddComponent<New_TimeManager>([](New_TimeManager& t) {
            t.dayTime = 4;
            t.nightTime = 2;
        });
        clock->OnTimeUpdate.AddListener([this](float f) { fractions.push_back(f); });
    }
    void TearDown() override { New_TimeManager::isDay = true; }
    engine::Runtime runtime;
    New_TimeManager* clock = nullptr;
    std::vector<float> fractions;
};

TEST_F(DayClockTest, TicksOnceASecondThroughDayAndNightAtAnyFrameRate) {
    for (int i = 0; i < 90; ++i) runtime.Frame(0.07f);  // 6.3 s in frames that do not divide a second
    // Four day ticks step by 1/4 and two night ticks by 1/2; the remaining 0.3 s is too short for
    // a seventh. Quarters and halves are exact in a float, so the lists can be compared for
    // equality.
    EXPECT_EQ(fractions, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 0.5f, 1}));
    EXPECT_TRUE(New_TimeManager::isDay) << "a full day of 6 s has passed";
    EXPECT_FLOAT_EQ(clock->DialAngle(), 0);
    // Thirty frames of 0.07 s are 2.1 s and would bring two more ticks if the clock ran. The scale
    // is static as well, so it goes back to 1 for later tests.
    engine::Time::timeScale = 0;
    for (int i = 0; i < 30; ++i) runtime.Frame(0.07f);
    engine::Time::timeScale = 1;
    EXPECT_EQ(fractions.size(), 6u) << "a paused game stops the clock";
}

}  // namespace
