/*
 * Turns one raw snapshot per frame into key edges, axis values and touches. Advance keeps the
 * latest two snapshots in now_ and before_, and the key and button queries compare them, so a
 * press or release shows until the next Advance. Smoothed axes and the touch list are computed
 * once in Advance and then only read. All state is static, so a second Advance within a frame
 * would swallow that frame's edges.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kAxisSensitivity = 3.0f;  // units per second towards a held direction
constexpr float kAxisGravity = 3.0f;      // units per second back to rest
constexpr float kMouseAxisScale = 0.1f;   // pointer pixels to axis units

// Two keys for one side count once, and opposite sides cancel to 0, which Smooth then treats as
// released.
float RawDirection(const RawInput& r, KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    auto held = [&](KeyCode k) { return r.keysHeld.count(k) > 0; };
    float v = 0;
    if (held(pos1) || held(pos2)) v += 1;
    if (held(neg1) || held(neg2)) v -= 1;
    return v;
}

float Smooth(float current, float target, float dt) {
    // At 0.6 with target -1 and dt 0.02, the value drops to 0 and then steps by 3 * 0.02 to -0.06.
    if (target != 0 && current * target < 0) current = 0;  // snap through zero on reversal
    float rate = target != 0 ? kAxisSensitivity : kAxisGravity;
    float step = rate * dt;
    // Landing exactly on the target stops the value from overshooting and swinging around it.
    if (std::fabs(target - current) <= step) return target;
    return current + (target > current ? step : -step);
}
}  // namespace

void Input::Reset() {
    now_ = before_ = RawInput{};
    touches_.clear();
    mouse_ = mouseDelta_ = scroll_ = glm::vec2(0);
    horizontal_ = vertical_ = 0;
    // Makes the next Advance report no pointer movement instead of a jump from the zeroed
    // position.
    hadMouse_ = false;
}

void Input::Advance(const RawInput& raw, float frameDt) {
    // The old snapshot must be saved before now_ is overwritten, or no edge would ever show.
    before_ = now_;
    now_ = raw;
    mouseDelta_ = hadMouse_ ? raw.mousePosition - mouse_ : glm::vec2(0);
    mouse_ = raw.mousePosition;
    scroll_ = raw.mouseScroll;
    hadMouse_ = true;
    // Runs after now_ is set, because GetAxisRaw reads the held keys from it.
    horizontal_ = Smooth(horizontal_, GetAxisRaw("Horizontal"), frameDt);
    vertical_ = Smooth(vertical_, GetAxisRaw("Vertical"), frameDt);

    std::vector<RawInput::Finger> fingers = raw.fingers;
    // The held left button joins as finger 0 in both lists, so the code below matches it by id
    // like a real finger.
    if (mouseAsTouch && raw.mouseHeld[0]) fingers.push_back({0, raw.mousePosition});
    std::vector<RawInput::Finger> previous = before_.fingers;
    if (mouseAsTouch && before_.mouseHeld[0]) previous.push_back({0, before_.mousePosition});

    std::vector<Touch> next;
    for (const auto& f : fingers) {
        auto was = std::find_if(previous.begin(), previous.end(), [&](const auto& p) { return p.id == f.id; });
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.deltaTime = frameDt;
        if (was == previous.end()) {
            t.phase = TouchPhase::Began;
        } else {
            t.deltaPosition = f.position - was->position;
            t.phase = t.deltaPosition == glm::vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        next.push_back(t);
    }
    // A lifted finger stays in the list for one more frame, as Ended at its last known position,
    // and so still counts in touchCount. The next Advance no longer finds it in either snapshot.
    for (const auto& p : previous) {
        bool stillDown = std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.id == p.id; });
        if (stillDown) continue;
        Touch t;
        t.fingerId = p.id;
        t.position = p.position;
        t.deltaTime = frameDt;
        t.phase = TouchPhase::Ended;
        next.push_back(t);
    }
    touches_ = std::move(next);
}

bool Input::GetKey(KeyCode k) { return KeyHeld(now_, k); }
bool Input::GetKeyDown(KeyCode k) { return KeyHeld(now_, k) && !KeyHeld(before_, k); }
bool Input::GetKeyUp(KeyCode k) { return !KeyHeld(now_, k) && KeyHeld(before_, k); }
// Looks at keys only, not mouse buttons; a key already held in the previous snapshot does not
// count.
bool Input::anyKeyDown() {
    for (KeyCode k : now_.keysHeld)
        if (!KeyHeld(before_, k)) return true;
    return false;
}

bool Input::GetMouseButton(int b) { return MouseHeld(now_, b); }
bool Input::GetMouseButtonDown(int b) { return MouseHeld(now_, b) && !MouseHeld(before_, b); }
bool Input::GetMouseButtonUp(int b) { return !MouseHeld(now_, b) && MouseHeld(before_, b); }

// Mouse axes are this frame's movement, not a rate: 20 pixels give 2.0. An unknown name reads as
// 0.
float Input::GetAxisRaw(const std::string& name) {
    if (name == "Horizontal") return RawDirection(now_, KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
    if (name == "Vertical") return RawDirection(now_, KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
    if (name == "Mouse X") return mouseDelta_.x * kMouseAxisScale;
    if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return scroll_.y;
    return 0;
}

// Only the two keyboard axes are smoothed; other names fall through to the raw value.
float Input::GetAxis(const std::string& name) {
    if (name == "Horizontal") return horizontal_;
    if (name == "Vertical") return vertical_;
    return GetAxisRaw(name);
}

bool Input::GetButton(const std::string& name) {
    if (name == "Jump") return GetKey(KeyCode::Space);
    if (name == "Fire1") return GetMouseButton(0);
    return false;
}
bool Input::GetButtonDown(const std::string& name) {
    if (name == "Jump") return GetKeyDown(KeyCode::Space);
    if (name == "Fire1") return GetMouseButtonDown(0);
    return false;
}
bool Input::GetButtonUp(const std::string& name) {
    if (name == "Jump") return GetKeyUp(KeyCode::Space);
    if (name == "Fire1") return GetMouseButtonUp(0);
    return false;
}

}  // namespace engine
