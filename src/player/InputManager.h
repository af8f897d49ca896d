#pragma once
// Polling of taps and holds on the play area (outside the interface), for touch and mouse.
#include <map>

#include "engine/input/Input.h"
#include "player/InputPos.h"

class InputManager {
public:
    static inline std::map<int, engine::Touch> Touches;

    // A press that began this frame.
    static InputPos IsMouseDown();
    // A press that is held still.
    static InputPos IsMouseStay();

private:
    // The first touch off the interface; with no touches at all, forgets every remembered one.
    static const engine::Touch* PlayTouch();
    static void ForgetIfEnded(const engine::Touch& t);
};
