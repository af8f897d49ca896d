#pragma once
// The desktop input source: keyboard, mouse and touch-screen fingers from SDL's events, with
// positions in drawable pixels from the bottom-left corner; closing the window asks to quit.
#include <cstdint>
#include <functional>
#include <map>

#include "engine/input/Input.h"

union SDL_Event;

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
    void FingerDown(int64_t sdlFinger, glm::vec2 position, RawInput& raw);
    void FingerMove(int64_t sdlFinger, glm::vec2 position, RawInput& raw);
    void FingerUp(int64_t sdlFinger, RawInput& raw);
    std::map<int64_t, int> fingerIds_;  // SDL's finger ids to small stable ones
};

}  // namespace engine
