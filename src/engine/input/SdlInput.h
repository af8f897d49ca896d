#pragma once
// The desktop input source: keyboard, mouse and touch-screen fingers from SDL's events, with
// positions in drawable pixels from the bottom-left corner; closing the window asks to quit.
// A key, button or finger changes at most once a frame: a press that went down and up between
// two polls is held for one frame and let go in the next, so it still counts once.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>

#include <SDL_events.h>

#include "engine/input/Input.h"

namespace engine {

class SdlInput : public InputSource {
public:
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void Poll(RawInput& raw) override;
    // Sees every event after it was read (window events for the renderer, for instance).
    std::function<void(const SDL_Event&)> onEvent;

    // KeyCode::None for keys the game does not know.
    static KeyCode KeyFromSdl(int32_t sdlKeycode);

private:
    void Handle(const SDL_Event& e, RawInput& raw);
    // What the event switches on or off (0: nothing, or nothing it changes now).
    int64_t Edge(const SDL_Event& e, const RawInput& raw) const;
    void FingerDown(int64_t sdlFinger, glm::vec2 position, RawInput& raw);
    void FingerMove(int64_t sdlFinger, glm::vec2 position, RawInput& raw);
    void FingerUp(int64_t sdlFinger, RawInput& raw);
    std::map<int64_t, int> fingerIds_;  // SDL's finger ids to small stable ones
    std::deque<SDL_Event> pending_;      // events left for the next frames
};

}  // namespace engine
