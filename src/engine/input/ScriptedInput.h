#pragma once
// An input source for tests and tools: changes are queued per frame and applied in order.
#include <deque>
#include <functional>

#include "engine/input/Input.h"

namespace engine {

class ScriptedInput : public InputSource {
public:
    // Changes made now take effect at the next polled frame.
    void PressKey(KeyCode k) { Queue([k](RawInput& r) { r.keysHeld.insert(k); }); }
    void ReleaseKey(KeyCode k) { Queue([k](RawInput& r) { r.keysHeld.erase(k); }); }
    void PressMouse(int button) { Queue([button](RawInput& r) { r.mouseHeld.at(static_cast<size_t>(button)) = true; }); }
    void ReleaseMouse(int button) { Queue([button](RawInput& r) { r.mouseHeld.at(static_cast<size_t>(button)) = false; }); }
    void MoveMouse(glm::vec2 p) { Queue([p](RawInput& r) { r.mousePosition = p; }); }
    // One frame's wheel movement (y > 0: away from the player).
    void Scroll(glm::vec2 d) { Queue([d](RawInput& r) { r.mouseScroll += d; }); }
    void TouchDown(int finger, glm::vec2 p);
    void TouchMove(int finger, glm::vec2 p);
    void TouchUp(int finger);
    void GoToBackground() { Queue([](RawInput& r) { r.toBackground = true; }); }
    // Lets one frame pass: changes queued after this wait for the frame after.
    void NextFrame() { frames_.emplace_back(); }

    void Poll(RawInput& raw) override;

private:
    void Queue(std::function<void(RawInput&)> change);
    std::deque<std::vector<std::function<void(RawInput&)>>> frames_{1};
};


}  // namespace engine
