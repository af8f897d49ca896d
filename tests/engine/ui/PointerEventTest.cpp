// Pointer events: which object a pointer hits, and the down, up, click, drag and exit sequence.
#include <gtest/gtest.h>

#include <stdexcept>

#include "UiTestScene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/platform/Debug.h"

namespace uitest {
namespace {

using Log = std::vector<std::string>;

// Overlapping boxes on two canvases, arranged so that each rule of hit order decides at least one
// point. Coordinates of a child count from its parent's lower-left corner: (80, 70) inside back,
// which starts at (50, 50), is (130, 120) on the screen.
class HitOrderTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // back spans 50..350; its child 80..180 x 70..170; front 250..350 x 150..250.
        back = Box("back", {200, 200}, {300, 300});
        Box("child", {80, 70}, {100, 100}, back->gameObject());
        Box("front", {300, 200}, {100, 100});
        Box("glass", {320, 320}, {40, 40})->raycastTarget = false;
        Box("hidden", {100, 300}, {40, 40})->gameObject()->SetActive(false);
        // A second canvas, made later but ordered below the first.
        canvas->sortingOrder = 10;
        // Popup lies wholly inside front, so it can never be hit, although its canvas was made
        // later. Under stands clear of the first canvas's boxes and shows that the lower canvas
        // does take hits.
        auto* lower = GameObject::Create("Lower")->AddComponent<Canvas>();
        lower->sortingOrder = 5;
        Box("popup", {320, 200}, {20, 20}, lower->gameObject());
        Box("under", {600, 400}, {50, 50}, lower->gameObject());
        // Lays everything out before a test casts into the scene.
        Frame();
    }
    Image* back = nullptr;
};

// Child, front and the rest share the area of back, so most points have several candidates and the
// answer shows which rule won. RaycastTop returns null where nothing is hit, which the loop turns
// into an empty name.
TEST_F(HitOrderTest, TheTopmostRaycastTargetIsHit) {
    struct Case {
        glm::vec2 point;
        const char* expected;  // "" for nothing
    };
    const Case cases[] = {
        {{60, 60}, "back"},     // only the back panel
        {{130, 120}, "child"},  // a child is drawn over its parent
        {{300, 200}, "front"},  // a later sibling over the earlier one
        {{320, 200}, "front"},  // a canvas of lower order lies below
        {{600, 400}, "under"},  // ...but is hit where nothing covers it
        {{320, 320}, "back"},   // a graphic that is no raycast target lets the pointer through
        {{100, 300}, "back"},   // so does an inactive one
        {{700, 100}, ""},       // nothing
    };
    for (const Case& c : cases) {
        GameObject* hit = EventSystem::RaycastTop(c.point);
        EXPECT_EQ(hit ? hit->name : "", c.expected) << "at " << c.point.x << "," << c.point.y;
    }
}

// Both back and front cover (300, 200) and both record, so an event passed on to the box
// underneath would show up in the log.
TEST_F(HitOrderTest, OnlyTheTopmostHandlerReceivesThePress) {
    for (const char* name : {"back", "child", "front"}) Record(GameObject::Find(name));
    // A finger has no hover before it touches, so Enter and Down arrive in the same step, Enter
    // first.
    Step([&] { input->TouchDown(1, {300, 200}); });
    EXPECT_EQ(log, (Log{"front.Enter", "front.Down"}));
}

// Only the panel records, while the icon is what the pointer hits. The icon's centre is 100 + 100
// = 200 on both axes, the same spot as the panel's centre. Lifting the finger also ends the hover,
// hence the Exit after the click.
TEST_F(UiScene, EventsRiseToTheNearestAncestorWithAHandler) {
    Image* panel = Box("panel", {200, 200}, {200, 200});
    Image* icon = Box("icon", {100, 100}, {50, 50}, panel->gameObject());
    Record(panel->gameObject());
    Frame();
    Step([&] { input->TouchDown(2, {200, 200}); });
    Step([&] { input->TouchUp(2); });
    EXPECT_EQ(icon->gameObject(), EventSystem::RaycastTop({200, 200}));
    EXPECT_EQ(log, (Log{"panel.Enter", "panel.Down", "panel.Up", "panel.Click", "panel.Exit"}));
}

TEST_F(UiScene, PointersMeetTheLayoutOfWhatIsShown) {
    // Between frames a box moves while its canvas is switched off, then the canvas comes on:
    // the press that follows lands where the box is now.
    GameObject* second = GameObject::Create("second");
    Canvas* other = second->AddComponent<Canvas>();
    Image* box = Box("box", {100, 100}, {50, 50}, second);
    Record(box->gameObject());
    Frame();
    other->setEnabled(false);
    // A frame passes with the canvas off, so the box is not laid out again before it moves.
    Frame();
    box->rectTransform()->anchoredPosition = {400, 300};
    other->setEnabled(true);
    // No frame runs by hand after the canvas comes back. The press itself has to meet the new
    // layout; with the old one it would miss, as the box used to span only 75..125.
    Step([&] { input->TouchDown(1, {400, 300}); });
    EXPECT_EQ(log, (Log{"box.Enter", "box.Down"}));
}

// Starts each test with finger 0 already held at the centre of the pad, which spans 100..300 on
// both axes. Clearing the log drops the Enter and Down of that press, so the expected sequences
// begin with what the test does.
class DragTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        pad = Record(Box("pad", {200, 200}, {200, 200})->gameObject());
        Frame();
        Step([&] { input->TouchDown(0, {200, 200}); });
        log.clear();
    }
    EventRecorder* pad = nullptr;
};

// The finger moves by (5, 3), about 5.8 pixels, so no drag begins and the release counts as a
// click.
TEST_F(DragTest, SmallMovesStayAClick) {
    Step([&] { input->TouchMove(0, {205, 203}); });  // under the 10-pixel threshold
    Step([&] { input->TouchUp(0); });
    EXPECT_EQ(log, (Log{"pad.Up", "pad.Click", "pad.Exit"}));
}

TEST_F(DragTest, MovingPastTheThresholdDragsWithTheFrameDelta) {
    // A move of 30 pixels crosses the threshold in one step, which sends BeginDrag and the first
    // Drag together. That Drag carries the whole 30, so no movement is lost to the threshold.
    Step([&] { input->TouchMove(0, {230, 200}); });
    Step([&] { input->TouchMove(0, {240, 210}); });
    Step([&] {});  // resting: no drag event
    Step([&] { input->TouchUp(0); });
    // The object that took the drag also took the press, so releasing on it still clicks.
    EXPECT_EQ(log, (Log{"pad.BeginDrag", "pad.Drag", "pad.Drag", "pad.Up", "pad.Click", "pad.EndDrag", "pad.Exit"}));
    ASSERT_EQ(pad->drags.size(), 2u);
    EXPECT_EQ(pad->drags[0].delta, glm::vec2(30, 0));
    // The delta counts from the previous position, (230, 200) to (240, 210), while pressPosition
    // keeps the point where the finger went down.
    EXPECT_EQ(pad->drags[1].delta, glm::vec2(10, 10));
    EXPECT_EQ(pad->drags[1].position, glm::vec2(240, 210));
    EXPECT_EQ(pad->drags[1].pressPosition, glm::vec2(200, 200));
    EXPECT_EQ(pad->drags[1].pointerId, 0);
}

// The pad is left at x = 300, but it goes on receiving the drag because it took the press. Up and
// EndDrag still reach it on release; a click needs the pointer to be over it as well.
TEST_F(DragTest, LeavingTheRectangleSendsExitWhileTheDragGoesOn) {
    Step([&] { input->TouchMove(0, {500, 200}); });
    EXPECT_EQ(log, (Log{"pad.Exit", "pad.BeginDrag", "pad.Drag"}));
    log.clear();
    Step([&] { input->TouchUp(0); });
    EXPECT_EQ(log, (Log{"pad.Up", "pad.EndDrag"})) << "no second exit, and no click outside";
}

// A button spanning 50..150 by 70..130, pressed with finger 0.
class ButtonTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        button = Box("button", {100, 100}, {100, 60})->gameObject()->AddComponent<Button>();
        Frame();
    }
    // Press, move and release go into separate steps so that the event system sees each of them.
    // The move is sent even when both points are equal.
    void Tap(glm::vec2 down, glm::vec2 up) {
        Step([&] { input->TouchDown(0, down); });
        Step([&] { input->TouchMove(0, up); });
        Step([&] { input->TouchUp(0); });
    }
    Button* button = nullptr;
};

// Listeners run in the order they were added. AddListener returns the handle that RemoveListener
// needs, and the last tap leaves the count at 3 because nobody is listening any more.
TEST_F(ButtonTest, ClickListenersAddedAndRemoved) {
    Log calls;
    auto first = button->onClick.AddListener([&] { calls.push_back("first"); });
    button->onClick.AddListener([&] { calls.push_back("second"); });
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(calls, (Log{"first", "second"}));
    button->onClick.RemoveListener(first);
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(calls, (Log{"first", "second", "second"}));
    button->onClick.RemoveAllListeners();
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ButtonTest, AListenerOrHandlerThatThrowsIsLoggedAndTheRestRun) {
    // Sits on the same object as the Button, so its exception comes up during the very press the
    // click depends on. The type's name is part of the expected log message, so rename both
    // together.
    struct ThrowsOnDown : Component, IPointerDownHandler {
        void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("down"); }
    };
    // Has to exist before the taps to catch what they log.
    LogCapture errors;
    button->gameObject()->AddComponent<ThrowsOnDown>();
    Log calls;
    // Added first, so the second listener runs only if the exception is caught for each listener
    // separately.
    button->onClick.AddListener([] { throw std::runtime_error("click"); });
    button->onClick.AddListener([&] { calls.push_back("second"); });
    Tap({100, 100}, {100, 100});
    // A second tap shows that neither exception leaves the button or the pointer stuck in a
    // half-finished press.
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(calls, (Log{"second", "second"})) << "the button still clicks after a handler on it threw";
    EXPECT_TRUE(errors.Contains(LogLevel::Error, "ThrowsOnDown on 'button' threw in a pointer event handler"));
    EXPECT_TRUE(errors.Contains(LogLevel::Error, "An event listener threw in Invoke: std::runtime_error: click"));
}

TEST_F(ButtonTest, NoClickWithoutDownAndUpOnTheButtonOrWhenNotInteractable) {
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // All three taps in this group share one counter, which has to be 0 after the last of them.
    Tap({100, 100}, {400, 400});  // released elsewhere
    Tap({400, 400}, {100, 100});  // pressed elsewhere
    button->interactable = false;
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(clicks, 0);
    button->interactable = true;
    // The slip of (4, 2) stays on the button, and the count of 1 also shows that interactable can
    // be switched back on.
    Tap({100, 100}, {104, 102});  // a slight slip is still a click
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ClicksStillArriveWhileGameTimeIsStopped) {
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The time scale is global, so it is set back to 1 right after the tap and does not stay at 0
    // for later code.
    Time::timeScale = 0;  // how the game pauses
    Tap({100, 100}, {100, 100});
    Time::timeScale = 1;
    EXPECT_EQ(clicks, 1);
}

// The tint is compared directly after a single step, so the colour has to switch at once and not
// fade in.
TEST_F(ButtonTest, PressedButtonTintsItsGraphic) {
    auto* image = button->GetComponent<Image>();
    Step([&] { input->TouchDown(0, {100, 100}); });
    EXPECT_EQ(image->stateTint, button->colors.pressedColor);
    Step([&] { input->TouchUp(0); });
    EXPECT_EQ(image->stateTint, button->colors.normalColor);
    button->interactable = false;
    // The change of interactable comes from code and not from a pointer, so a frame has to run
    // before the tint shows it.
    Frame();
    EXPECT_EQ(image->stateTint, button->colors.disabledColor);
}

// Unlike a finger, the mouse enters before any button is pressed and stays over the object after
// the release. Exit therefore comes only with the move to (500, 100).
TEST_F(UiScene, MouseThatIsNoFingerHoversAndClicks) {
    Input::mouseAsTouch = false;
    auto* button = Box("button", {100, 100}, {100, 60})->gameObject()->AddComponent<Button>();
    Record(button->gameObject());
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Step([&] { input->MoveMouse({100, 100}); });
    Step([&] { input->PressMouse(0); });
    Step([&] { input->ReleaseMouse(0); });
    Step([&] { input->MoveMouse({500, 100}); });
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (Log{"button.Enter", "button.Down", "button.Up", "button.Click", "button.Exit"}));
    EXPECT_TRUE(Input::touches().empty()) << "the mouse makes no touch";
}

// The panel spans 50..150 on both axes. Called without an argument, the query is about the mouse;
// with an id it is about that finger, and an id that is not down gives false.
TEST_F(UiScene, PointerOverInterfaceForMouseAndFinger) {
    Box("panel", {100, 100}, {100, 100});
    Frame();
    struct Case {
        const char* what;
        bool mouseAsTouch;
        glm::vec2 mouse;
        bool mouseHeld;
        glm::vec2 finger;  // finger 3, always down
        bool overMouse, overFinger3, overFinger0;
    };
    const Case cases[] = {
        {"mouse over, finger off", false, {100, 100}, false, {500, 500}, true, false, false},
        {"mouse off, finger over", false, {500, 500}, false, {100, 100}, false, true, false},
        {"held mouse acts as finger 0", true, {120, 80}, true, {500, 500}, true, false, true},
        {"held mouse off the panel", true, {300, 80}, true, {90, 90}, false, true, false},
        {"mouse not acting as finger", false, {120, 80}, true, {500, 500}, true, false, false},
    };
    // Input carries over from row to row, so every row sets the mouse mode, mouse position, button
    // and finger anew. The last row matters for this: the mouse is still held from the row before,
    // yet finger 0 has to be gone once mouseAsTouch is off.
    for (const Case& c : cases) {
        Input::mouseAsTouch = c.mouseAsTouch;
        Step([&] {
            input->MoveMouse(c.mouse);
            c.mouseHeld ? input->PressMouse(0) : input->ReleaseMouse(0);
            input->TouchDown(3, c.finger);
        });
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(), c.overMouse) << c.what;
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(3), c.overFinger3) << c.what;
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(0), c.overFinger0) << c.what;
        EXPECT_FALSE(EventSystem::IsPointerOverGameObject(7)) << "no such finger: " << c.what;
    }
}

// The press is still open when its target is destroyed. The frame frees the object before the
// finger lifts, so the release must not reach the pointer's remembered target.
TEST_F(UiScene, HandlersOfDestroyedObjectsAreNotCalled) {
    auto* recorder = Record(Box("gone", {100, 100}, {100, 100})->gameObject());
    Frame();
    Step([&] { input->TouchDown(0, {100, 100}); });
    Destroy(recorder->gameObject());
    Frame();
    // Drops the Enter and Down from before, so whatever is logged afterwards can come only from
    // the release.
    log.clear();
    Step([&] { input->TouchUp(0); });
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace uitest
