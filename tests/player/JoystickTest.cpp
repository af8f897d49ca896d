// The on-screen joysticks and the jump button, driven by scripted touches through the UI.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/UiTestScene.h"
#include "player/FixedJoystick.h"
#include "player/FloatingJoystick.h"
#include "player/InputJump.h"

namespace {

using namespace uitest;

class JoystickTest : public UiScene {
protected:
    // A ring of radius 50 centred at (100, 100), with a knob.
    template <class J>
    J* MakeJoystick(JoystickAxis axis = JoystickAxis::All) {
        Image* ring = Box("ring", {100, 100}, {100, 100});
        Image* knob = Box("knob", {50, 50}, {40, 40}, ring->gameObject());
        // The knob lies over the ring, so it must let touches through to the ring, which carries
        // the joystick.
        knob->raycastTarget = false;
        auto* j = ring->gameObject()->AddComponent<J>([&](J& js) {
            js.background = ring->rectTransform();
            js.handle = knob->rectTransform();
            js.joystickAxis = axis;
        });
        // The joystick gets one frame before it is returned, so a test can read values such as
        // joystickPosition at once.
        Frame();
        return j;
    }
    // Moves touch 1, so a test has to put that touch down first.
    void DragTo(glm::vec2 p) { Step([&] { input->TouchMove(1, p); }); }
};

TEST_F(JoystickTest, FixedJoystickFollowsTheFingerWithinItsRing) {
    auto* j = MakeJoystick<FixedJoystick>();
    EXPECT_EQ(j->joystickPosition, glm::vec2(100, 100));
    Step([&] { input->TouchDown(1, {100, 100}); });
    struct Case {
        glm::vec2 finger, expected;
    };
    // The offset from the centre is divided by the radius of 50 and limited to 1: 150 / 50 = 3
    // becomes 1, 25 / 50 = 0.5 and -40 / 50 = -0.8. The last case leaves the knob 0.8 * 50 = 40
    // below the centre.
    for (const Case& c : {Case{{250, 100}, {1, 0}}, Case{{125, 100}, {0.5f, 0}}, Case{{100, 60}, {0, -0.8f}}}) {
        DragTo(c.finger);
        EXPECT_NEAR(j->Horizontal(), c.expected.x, 1e-4f) << c.finger.x;
        EXPECT_NEAR(j->Vertical(), c.expected.y, 1e-4f) << c.finger.y;
    }
    EXPECT_NEAR(j->handle->anchoredPosition.y, -40, 1e-3f) << "the knob travels with the input";
    Step([&] { input->TouchUp(1); });
    EXPECT_EQ(j->Direction(), glm::vec2(0));
    EXPECT_EQ(j->handle->anchoredPosition, glm::vec2(0));
}

TEST_F(JoystickTest, HorizontalOnlyJoystickIgnoresUpwardDrags) {
    auto* j = MakeJoystick<FixedJoystick>(JoystickAxis::Horizontal);
    Step([&] { input->TouchDown(1, {100, 100}); });
    // One drag ends inside the ring and one beyond it; neither may leave a vertical input.
    DragTo({100, 140});
    DragTo({100, 200});
    EXPECT_EQ(j->Direction(), glm::vec2(0));
}

TEST_F(JoystickTest, FloatingJoystickAppearsUnderTheFinger) {
    auto* j = MakeJoystick<FloatingJoystick>();
    EXPECT_FALSE(j->background->gameObject()->activeSelf());
    j->background->gameObject()->SetActive(true);  // the scene keeps a catch area; here the ring itself
    Step([&] { input->TouchDown(1, {90, 110}); });
    EXPECT_TRUE(j->background->gameObject()->activeSelf());
    EXPECT_EQ(j->joystickCenter, glm::vec2(90, 110));
    EXPECT_TRUE(j->isPointerDown);
    // Measured from where the finger came down, not from the ring's old centre: (115 - 90) / 50 =
    // 0.5.
    DragTo({115, 110});
    EXPECT_NEAR(j->Horizontal(), 0.5f, 1e-4f);
}

TEST_F(JoystickTest, AHeldJoystickWithoutItsFingerReleasesItself) {
    auto* j = MakeJoystick<Joystick>();
    // The held state is set by hand with no touch behind it, as if the pointer up had been lost.
    // The joystick lets go by itself, but not within 0.1 s of lastResetTime, which is set to now;
    // the six further frames run past that.
    j->isPointerDown = true;
    j->inputVector = {0.3f, 0.4f};
    j->lastResetTime = static_cast<float>(Time::time);
    Frame();
    EXPECT_TRUE(j->isPointerDown) << "not within 0.1 s of the last release";
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_FALSE(j->isPointerDown);
    EXPECT_EQ(j->Direction(), glm::vec2(0));
}

TEST_F(JoystickTest, JumpButtonHoldsWhileTheThumbStaysNear) {
    Image* button = Box("jump", {600, 100}, {80, 80});
    auto* jump = button->gameObject()->AddComponent<InputJump>();
    Frame();
    EXPECT_FALSE(InputJump::IsPressed());
    Step([&] { input->TouchDown(2, {600, 100}); });
    EXPECT_TRUE(InputJump::IsPressed());
    Step([&] { input->TouchDown(1, {100, 100}); });  // the other thumb, far off on the joystick
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(jump->isPressed) << "held for as long as the thumb rests on it";
    // The offset (60, 60) has length 84.9 and still holds, although it is outside the 80 px
    // button; 100 px does not, so the limit lies between them.
    Step([&] { input->TouchMove(2, {660, 160}); });  // about 85 px away
    EXPECT_TRUE(jump->isPressed);
    Step([&] { input->TouchMove(2, {700, 100}); });  // 100 px away
    EXPECT_FALSE(jump->isPressed) << "the far thumb does not hold it";
    Step([&] { input->TouchMove(2, {610, 100}); });
    EXPECT_FALSE(jump->isPressed) << "sliding back is no press: only a pointer down presses";
    Step([&] {
        input->TouchUp(2);
        input->TouchUp(1);
    });

    Destroy(button->gameObject());
    Frame();
    InputJump::SetPressed(true);
    EXPECT_FALSE(InputJump::IsPressed()) << "without a live button nothing is pressed";
}

}  // namespace
