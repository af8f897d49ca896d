// SDL events into the raw input state: keys, mouse, fingers and quitting.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/SdlInput.h"
#include "engine/platform/Screen.h"

namespace {

using namespace engine;

// Puts hand-made events on SDL's own queue, where they wait until source.Poll moves them into raw.
// The same raw is passed to each poll of a test, because held keys, buttons and fingers carry over
// from one poll to the next.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Screen is global, so its size is put back in TearDown. The tests need a fixed 800 x 600
        // because positions are worked out from it.
        savedScreen = {Screen::width, Screen::height};
        Screen::width = 800;
        Screen::height = 600;
        Input::mouseAsTouch = true;
        // Events left on the queue by earlier code would otherwise turn up in the first poll.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        Input::mouseAsTouch = true;
        Screen::width = savedScreen.x;
        Screen::height = savedScreen.y;
    }

    void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&e);
    }
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, and motion and button events lay out their fields differently, so
        // only the member that fits the type may be filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1, counted from the top left.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& f : raw.fingers) ids.push_back(f.id);
        return ids;
    }

    SdlInput source;
    RawInput raw;
    glm::ivec2 savedScreen{0};
};

TEST_F(SdlInputTest, KeysAreHeldFromDownToUp) {
    Key(SDLK_w, true);
    Key(SDLK_SPACE, true);
    // A key without a KeyCode must leave no entry in the held set.
    Key(SDLK_UNKNOWN, true);
    source.Poll(raw);
    EXPECT_EQ(raw.keysHeld, (std::set<KeyCode>{KeyCode::W, KeyCode::Space}));
    Key(SDLK_w, false);
    source.Poll(raw);
    EXPECT_EQ(raw.keysHeld, (std::set<KeyCode>{KeyCode::Space}));
}

TEST_F(SdlInputTest, APressShorterThanAFrameIsHeldForOneFrame) {
    // When a release meets a press from the same poll, it and all events after it wait for the
    // next one. Poll 1 takes the press of Space. Poll 2 takes its release and the button's press.
    // Poll 3 takes the button's release, W and the finger going down. Poll 4 takes the finger
    // going up.
    Key(SDLK_SPACE, true);
    Key(SDLK_SPACE, false);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT);
    Key(SDLK_w, true);  // after the wait: it waits too, in order
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    // Input is static, so presses from earlier tests must be cleared before down and up are
    // judged.
    Input::Reset();
    source.Poll(raw);
    Input::Advance(raw, 1.0f / 60);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_EQ(raw.keysHeld, (std::set<KeyCode>{KeyCode::Space}));
    EXPECT_FALSE(raw.mouseHeld[1]) << "the button's press waits behind the key's release";
    source.Poll(raw);
    Input::Advance(raw, 1.0f / 60);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    source.Poll(raw);
    Input::Advance(raw, 1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    ASSERT_EQ(raw.fingers.size(), 1u) << "the finger's tap shows for a frame";
    source.Poll(raw);
    EXPECT_TRUE(raw.fingers.empty());
    EXPECT_EQ(raw.keysHeld, (std::set<KeyCode>{KeyCode::W}));
    // Repeats of a held key change nothing and hold nothing up.
    Key(SDLK_w, true);
    Key(SDLK_w, true);
    Key(SDLK_a, true);
    source.Poll(raw);
    EXPECT_EQ(raw.keysHeld, (std::set<KeyCode>{KeyCode::W, KeyCode::A}));
    Input::Reset();
}

TEST_F(SdlInputTest, KeyTable) {
    // Caps Lock stands for the keys that have no counterpart and come out as None.
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_a, KeyCode::A}, {SDLK_z, KeyCode::Z},          {SDLK_0, KeyCode::Alpha0},    {SDLK_9, KeyCode::Alpha9},
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_DELETE, KeyCode::Delete}, {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_F12, KeyCode::F12}, {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (auto [sdl, key] : cases) EXPECT_EQ(SdlInput::KeyFromSdl(sdl), key) << sdl;
}

TEST_F(SdlInputTest, MouseCountsFromTheBottomAndSkipsEventsMadeFromTouches) {
    Mouse(SDL_MOUSEMOTION, 10, 0);
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 100, SDL_BUTTON_RIGHT);
    source.Poll(raw);
    // SDL counts y from the top, the engine from the bottom: 600 - 1 - 100 = 499. The button event
    // carries its own position, which replaces that of the motion before it.
    EXPECT_EQ(raw.mousePosition, glm::vec2(20, 499));
    // The right button has index 1 here, although SDL numbers it 3.
    EXPECT_EQ(raw.mouseHeld, (std::array<bool, 3>{false, true, false}));
    // SDL also turns touches into mouse events and marks them with SDL_TOUCH_MOUSEID. Taking those
    // as well would count each touch twice.
    Mouse(SDL_MOUSEMOTION, 300, 300, 0, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    source.Poll(raw);
    EXPECT_EQ(raw.mousePosition, glm::vec2(20, 499));
    EXPECT_FALSE(raw.mouseHeld[0]);
}

TEST_F(SdlInputTest, FingersGetSmallStableIdsAndPixelPositions) {
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f);
    source.Poll(raw);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2})) << "0 belongs to the mouse acting as a finger";
    // x is 0.25 * 800 = 200 and y is (1 - 0.25) * 600 = 450. Unlike the mouse, a finger can reach
    // the full height of 600.
    EXPECT_EQ(raw.fingers[0].position, glm::vec2(200, 450));
    EXPECT_EQ(raw.fingers[1].position, glm::vec2(400, 0));
    Finger(SDL_FINGERUP, 9001, 0, 0);
    Finger(SDL_FINGERMOTION, 42, 1.0f, 0.0f);
    source.Poll(raw);
    // Finger 42 keeps id 2 but moves to index 0 of the list, so a finger has to be followed by its
    // id and not by its index.
    EXPECT_EQ(Ids(), (std::vector<int>{2}));
    EXPECT_EQ(raw.fingers[0].position, glm::vec2(800, 600));
    Input::mouseAsTouch = false;
    // With the mouse no longer acting as a finger, 0 is free as well and comes before the freed 1.
    Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f);
    source.Poll(raw);
    EXPECT_EQ(Ids(), (std::vector<int>{2, 0})) << "the freed lowest id is reused";
    Finger(SDL_FINGERUP, 12345, 0, 0);  // never went down
    source.Poll(raw);
    EXPECT_EQ(raw.fingers.size(), 2u);
}

TEST_F(SdlInputTest, QuitAndEveryEventReachesTheHook) {
    int seen = 0;
    source.onEvent = [&](const SDL_Event&) { ++seen; };
    Key(SDLK_a, true);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    source.Poll(raw);
    EXPECT_TRUE(raw.quit);
    EXPECT_EQ(seen, 2);
}

TEST_F(SdlInputTest, GoingToTheBackgroundAndMinimisingAreReported) {
    for (bool minimise : {false, true}) {
        SDL_Event e{};
        if (minimise) {
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        } else {
            e.type = SDL_APP_WILLENTERBACKGROUND;
        }
        // Cleared by hand, so that the second round cannot pass on the value left by the first.
        raw.toBackground = false;
        SDL_PushEvent(&e);
        source.Poll(raw);
        EXPECT_TRUE(raw.toBackground) << (minimise ? "minimised" : "will enter background");
    }
}

}  // namespace
