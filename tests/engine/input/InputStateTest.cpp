// The frame's input state derived from a scripted source: presses, releases, touch phases, axes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"

using namespace engine;

namespace {

// Runs the real frame loop on a scripted source, so a call on the script shows in Input only after
// the next Frame().
class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Input is static and shared by the tests, so it is cleared before and after each one. One
        // test also turns mouseAsTouch off.
        Input::Reset();
        Input::mouseAsTouch = true;
        rt.AddSystem(std::make_shared<InputSystem>(script));
    }
    void TearDown() override { Input::Reset(); }
    void Frame() { rt.Frame(0.1f); }
    Runtime rt;
    std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
};

TEST_F(InputStateTest, KeysAreDownForOneFrameAndHeldUntilReleased) {
    script->PressKey(KeyCode::Space);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetButton("Jump"));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    script->ReleaseKey(KeyCode::Space);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputStateTest, TouchesGoThroughTheirPhasesWithTheirMovement) {
    script->TouchDown(2, {100, 50});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    script->TouchMove(2, {130, 40});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The movement is new minus old position: (130, 40) - (100, 50) = (30, -10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -10));
    script->TouchUp(2);
    Frame();
    // A lifted touch stays listed for one frame as Ended, so that readers can notice it, and is
    // gone in the next.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputStateTest, TheLeftMouseButtonIsFingerZeroUnlessTurnedOff) {
    script->MoveMouse({300, 200});
    script->PressMouse(0);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::mouseAsTouch = false;
    // Turning the setting off in mid-press removes the touch at once, with no Ended frame, while
    // the button itself stays held.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputStateTest, AxesSmoothKeysAndFollowThePointer) {
    script->PressKey(KeyCode::D);
    Frame();
    // 3 units a second for a frame of 0.1 seconds gives 0.3.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f) << "3 units a second towards the key";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // Five more frames would bring the sum to 1.8, so this also checks that the axis stops at
    // exactly 1.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    script->ReleaseKey(KeyCode::D);
    script->PressKey(KeyCode::LeftArrow);
    Frame();
    // The value drops from 1 to 0 and then moves by 0.3 in the same frame. Without the snap it
    // would be 0.7.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f) << "a reversal snaps through zero";

    // The first move only sets a known starting point for the difference measured next.
    script->MoveMouse({10, 10});
    Frame();
    script->MoveMouse({30, 5});
    Frame();
    // The pointer moved by (20, -5) and the axes give a tenth of that.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 2.0f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -0.5f, 1e-5f);
}

}  // namespace
