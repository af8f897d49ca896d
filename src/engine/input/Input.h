#pragma once
// Input state of the current frame: touches, mouse, keys and the named axes and buttons.
// A source (SDL events, or a script in tests) fills the raw state; Input::Advance turns
// it into this frame's view with presses and releases.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape, Delete, Backspace, Return, Tab, LeftShift, RightShift, LeftControl, RightControl,
    UpArrow, DownArrow, LeftArrow, RightArrow, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    glm::vec2 deltaPosition{0};  // movement since the last frame
    float deltaTime = 0;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// What a source reports for one frame: held keys and buttons, the pointer, fingers down.
struct RawInput {
    std::set<KeyCode> keysHeld;
    std::array<bool, 3> mouseHeld{false, false, false};
    glm::vec2 mousePosition{0};
    glm::vec2 mouseScroll{0};
    struct Finger {
        int id;
        glm::vec2 position;
    };
    std::vector<Finger> fingers;  // fingers currently on the screen
    bool quit = false;
    bool toBackground = false;  // the application goes to the background (a minimised window)
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Updates the raw state for the coming frame.
    virtual void Poll(RawInput& raw) = 0;
};

class Input {
public:
    static int touchCount() { return static_cast<int>(touches_.size()); }
    static Touch GetTouch(int index) { return touches_.at(static_cast<size_t>(index)); }
    static const std::vector<Touch>& touches() { return touches_; }

    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKeyDown();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels from the bottom-left corner, z = 0.
    static glm::vec3 mousePosition() { return {mouse_.x, mouse_.y, 0}; }
    static glm::vec2 mouseScrollDelta() { return scroll_; }

    // "Horizontal", "Vertical" (WASD and arrows, smoothed), "Mouse X", "Mouse Y" (pointer movement).
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);
    // "Jump" (space), "Fire1" (left button).
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);

    static inline bool mousePresent = true;
    static inline bool touchSupported = true;
    // On desktop the left mouse button also drives finger 0.
    static inline bool mouseAsTouch = true;

    // Derives this frame's state from the raw state; frameDt is the real frame duration.
    static void Advance(const RawInput& raw, float frameDt);
    static void Reset();

private:
    static bool KeyHeld(const RawInput& r, KeyCode k) { return r.keysHeld.count(k) > 0; }
    static bool MouseHeld(const RawInput& r, int b) { return b >= 0 && b < 3 && r.mouseHeld[static_cast<size_t>(b)]; }
    static inline RawInput now_, before_;
    static inline std::vector<Touch> touches_;
    static inline glm::vec2 mouse_{0}, mouseDelta_{0}, scroll_{0};
    static inline float horizontal_ = 0, vertical_ = 0;
    static inline bool hadMouse_ = false;
};

}  // namespace engine
