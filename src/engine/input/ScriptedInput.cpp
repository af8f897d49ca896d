/*
 * Replays queued changes on the raw state, one batch per Poll: Queue appends to the last batch in
 * frames_, Poll consumes the first.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

namespace engine {

void ScriptedInput::Queue(std::function<void(RawInput&)> change) { frames_.back().push_back(std::move(change)); }

void ScriptedInput::TouchDown(int finger, glm::vec2 p) {
    Queue([finger, p](RawInput& r) {
        // A repeated down replaces the finger, so an id occurs at most once.
        std::erase_if(r.fingers, [&](const auto& f) { return f.id == finger; });
        r.fingers.push_back({finger, p});
    });
}

void ScriptedInput::TouchMove(int finger, glm::vec2 p) {
    Queue([finger, p](RawInput& r) {
        for (auto& f : r.fingers)
            if (f.id == finger) f.position = p;
    });
}

void ScriptedInput::TouchUp(int finger) {
    Queue([finger](RawInput& r) { std::erase_if(r.fingers, [&](const auto& f) { return f.id == finger; }); });
}

void ScriptedInput::Poll(RawInput& raw) {
    if (frames_.empty()) return;
    for (auto& change : frames_.front()) change(raw);
    frames_.pop_front();
    // Queue writes to back(), so one batch must remain.
    if (frames_.empty()) frames_.emplace_back();
}

}  // namespace engine
