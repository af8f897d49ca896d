/*
 * Translates SDL events into the raw state. Poll moves SDL's queue into pending_, then applies
 * events in order until one would change the same key, button or finger a second time. Edge
 * predicts such a change and Handle makes it, so both must ignore the same events. fingerIds_
 * mirrors the fingers in the raw state, so successive polls need to be given the same RawInput.
 */
#include "engine/input/SdlInput.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include <SDL.h>

#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {

// Holds the keys outside the letter and digit ranges that KeyFromSdl computes; a key in neither
// place reads as None.
constexpr std::array<std::pair<SDL_Keycode, KeyCode>, 26> kNamedKeys{{
    {SDLK_SPACE, KeyCode::Space},       {SDLK_ESCAPE, KeyCode::Escape},     {SDLK_DELETE, KeyCode::Delete},
    {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_RETURN, KeyCode::Return},   {SDLK_TAB, KeyCode::Tab},
    {SDLK_LSHIFT, KeyCode::LeftShift},  {SDLK_RSHIFT, KeyCode::RightShift}, {SDLK_LCTRL, KeyCode::LeftControl},
    {SDLK_RCTRL, KeyCode::RightControl}, {SDLK_UP, KeyCode::UpArrow},       {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_LEFT, KeyCode::LeftArrow},    {SDLK_RIGHT, KeyCode::RightArrow},  {SDLK_F1, KeyCode::F1},
    {SDLK_F2, KeyCode::F2},             {SDLK_F3, KeyCode::F3},             {SDLK_F4, KeyCode::F4},
    {SDLK_F5, KeyCode::F5},             {SDLK_F6, KeyCode::F6},             {SDLK_F7, KeyCode::F7},
    {SDLK_F8, KeyCode::F8},             {SDLK_F9, KeyCode::F9},             {SDLK_F10, KeyCode::F10},
    {SDLK_F11, KeyCode::F11},           {SDLK_F12, KeyCode::F12},
}};

// Window coordinates (points, from the top) to drawable pixels from the bottom.
glm::vec2 WindowToPixels(uint32_t windowId, int x, int y) {
    // The ratio of widths serves both axes and stays 1 when the window is unknown. With a window
    // 800 wide, a drawable 1600 wide and Screen::height 1200, y = 10 becomes 1199 - 20 = 1179.
    float scale = 1;
    if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        if (ww > 0 && dw > 0) scale = static_cast<float>(dw) / static_cast<float>(ww);
    }
    return {static_cast<float>(x) * scale, static_cast<float>(Screen::height - 1) - static_cast<float>(y) * scale};
}

// Touch positions come normalised to the surface, from the top.
glm::vec2 TouchToPixels(float x, float y) {
    // With a height of 1000, y = 0.25 from the top becomes 750 from the bottom.
    return {x * static_cast<float>(Screen::width), (1 - y) * static_cast<float>(Screen::height)};
}

// SDL numbers the middle button before the right one, while mouseHeld has right at 1 and middle at
// 2. Callers must check for -1 before using the result as an index.
int MouseButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

void ResizeScreen(uint32_t windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    // Keeps the last usable size when the drawable has none.
    if (dw <= 0 || dh <= 0) return;
    Screen::width = dw;
    Screen::height = dh;
}

}  // namespace

SdlInput::SdlInput() {
    // A failure is only logged; the object is still constructed.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) Debug::LogError(std::string("SDL events could not start: ") + SDL_GetError());
}

SdlInput::~SdlInput() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

KeyCode SdlInput::KeyFromSdl(int32_t k) {
    // Relies on letters and digits being consecutive in both enumerations: SDLK_c lies 2 past
    // SDLK_a and so gives KeyCode::C. Reordering KeyCode would break this.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    for (const auto& [sdl, key] : kNamedKeys)
        if (sdl == k) return key;
    return KeyCode::None;
}

void SdlInput::Poll(RawInput& raw) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) pending_.push_back(e);
    // Edges already applied in this poll. If Space goes down and up before one poll, the down is
    // applied and its edge stored; the up then yields the same edge, ends the loop and stays in
    // pending_. Stopping there, rather than skipping the event, keeps later events in their
    // original order.
    std::set<int64_t> changed;
    while (!pending_.empty()) {
        // A second change of the same key, button or finger waits for the next frame.
        if (int64_t edge = Edge(pending_.front(), raw); edge != 0 && !changed.insert(edge).second) break;
        e = pending_.front();
        pending_.pop_front();
        Handle(e, raw);
        // Runs after Handle, so a listener sees the screen size already updated; events held back
        // reach it in the poll that applies them.
        if (onEvent) onEvent(e);
    }
}

int64_t SdlInput::Edge(const SDL_Event& e, const RawInput& raw) const {
    // Keys give small positive numbers, buttons start at 65536 and fingers are negative, so the
    // kinds cannot collide in one set.
    constexpr int64_t kButtons = 1 << 16;  // above every key code; fingers use their own sign
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            // Key repeat sends further downs for a key already held; they change nothing, give 0
            // and do not end the poll.
            bool changes = k != KeyCode::None && (raw.keysHeld.count(k) > 0) != (e.type == SDL_KEYDOWN);
            return changes ? static_cast<int64_t>(k) + 1 : 0;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = MouseButton(e.button.button);
            if (b < 0 || e.button.which == SDL_TOUCH_MOUSEID) return 0;
            bool changes = raw.mouseHeld[static_cast<size_t>(b)] != (e.type == SDL_MOUSEBUTTONDOWN);
            return changes ? kButtons + b : 0;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            bool down = fingerIds_.count(e.tfinger.fingerId) > 0;
            // The mask leaves a value of zero or more, so the result is at most -1 and never the 0
            // that means no change.
            return down != (e.type == SDL_FINGERDOWN) ? -1 - (e.tfinger.fingerId & 0x7fffffff) : 0;
        }
        default: return 0;
    }
}

void SdlInput::Handle(const SDL_Event& e, RawInput& raw) {
    switch (e.type) {
        // Nothing here resets quit, so it stays set in later polls.
        case SDL_QUIT: raw.quit = true; break;
        case SDL_APP_WILLENTERBACKGROUND: raw.toBackground = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) raw.quit = true;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) raw.toBackground = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ResizeScreen(e.window.windowID);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            if (k == KeyCode::None) break;
            if (e.type == SDL_KEYDOWN) raw.keysHeld.insert(k);
            else raw.keysHeld.erase(k);
            break;
        }
        // The mouse events SDL makes up from touches are left out: the fingers come on their own.
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) raw.mousePosition = WindowToPixels(e.motion.windowID, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = MouseButton(e.button.button);
            if (b < 0 || e.button.which == SDL_TOUCH_MOUSEID) break;
            raw.mouseHeld[static_cast<size_t>(b)] = e.type == SDL_MOUSEBUTTONDOWN;
            // A click also sets the position, so it lands in the right place even without a motion
            // event before it.
            raw.mousePosition = WindowToPixels(e.button.windowID, e.button.x, e.button.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports reversed signs; multiplying by -1 restores the usual
            // direction.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // Several wheel events in one poll add up; the caller zeroes the sum between frames.
            raw.mouseScroll += glm::vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip;
            break;
        }
        case SDL_FINGERDOWN: FingerDown(e.tfinger.fingerId, TouchToPixels(e.tfinger.x, e.tfinger.y), raw); break;
        case SDL_FINGERMOTION: FingerMove(e.tfinger.fingerId, TouchToPixels(e.tfinger.x, e.tfinger.y), raw); break;
        case SDL_FINGERUP: FingerUp(e.tfinger.fingerId, raw); break;
        default: break;
    }
}

void SdlInput::FingerDown(int64_t sdlFinger, glm::vec2 position, RawInput& raw) {
    FingerUp(sdlFinger, raw);  // a repeated down replaces the finger
    // The lowest free id; 0 stays free for the mouse while it acts as finger 0.
    int id = Input::mouseAsTouch ? 1 : 0;
    auto taken = [&](int candidate) {
        return std::any_of(fingerIds_.begin(), fingerIds_.end(), [&](const auto& kv) { return kv.second == candidate; });
    };
    while (taken(id)) ++id;
    // The map and raw.fingers must receive the same id, since moves and lifts find the finger
    // through it. Freed ids are used again: with 1 and 2 down, lifting 1 gives the next finger 1.
    fingerIds_[sdlFinger] = id;
    raw.fingers.push_back({id, position});
}

void SdlInput::FingerMove(int64_t sdlFinger, glm::vec2 position, RawInput& raw) {
    auto it = fingerIds_.find(sdlFinger);
    // Movement of a finger whose down was not seen starts it as a new touch.
    if (it == fingerIds_.end()) return FingerDown(sdlFinger, position, raw);
    for (auto& f : raw.fingers)
        if (f.id == it->second) f.position = position;
}

void SdlInput::FingerUp(int64_t sdlFinger, RawInput& raw) {
    auto it = fingerIds_.find(sdlFinger);
    // An unknown finger is ignored, which lets FingerDown call this unconditionally.
    if (it == fingerIds_.end()) return;
    // Copied first, because erasing the map entry invalidates the iterator.
    int id = it->second;
    std::erase_if(raw.fingers, [id](const auto& f) { return f.id == id; });
    fingerIds_.erase(it);
}

}  // namespace engine
