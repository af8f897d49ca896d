#pragma once
// What a curve or clip does outside its keys' time range.
#include <algorithm>
#include <cmath>

namespace engine {

enum class WrapMode {
    Once,          // clips stop at the end; curves hold the end values
    Loop,          // starts again from the beginning
    PingPong,      // runs back and forth
    ClampForever,  // holds the end value and keeps playing
};

// A time of a clip or curve running from 0 to `length`, brought into that range by the mode.
inline float WrapTime(WrapMode mode, float time, float length) {
    if (length <= 0) return 0;
    switch (mode) {
        case WrapMode::Loop: return time - std::floor(time / length) * length;
        case WrapMode::PingPong: {
            float cycle = time - std::floor(time / (2 * length)) * 2 * length;
            return cycle <= length ? cycle : 2 * length - cycle;
        }
        case WrapMode::Once:
        case WrapMode::ClampForever: break;
    }
    return std::clamp(time, 0.0f, length);
}

}  // namespace engine
