/*
 * A plain colour value whose arithmetic treats alpha like the other channels and never clamps.
 * Sums and products may therefore leave 0..1, and are brought back into range only when ToColor32
 * converts them to bytes.
 */
#pragma once
// Colour as four floats (r, g, b, a in 0..1), with conversions to and from Color32.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Mesh.h"

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }

    // Component-wise t in [0, 1].
    static Color Lerp(const Color& x, const Color& y, float t) {
        // Keeps the result between the two colours: t = 1.5 gives y instead of overshooting it.
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static Color FromColor32(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
    // Channels outside 0..1 saturate: 1.2 becomes 255 and -0.1 becomes 0. A channel of 0.5 gives
    // 127.5 + 0.5, stored as 128.
    Color32 ToColor32() const { return {Byte(r), Byte(g), Byte(b), Byte(a)}; }

    friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    // Alpha is scaled as well, so white times 0.5 has alpha 0.5; a caller that needs an opaque
    // result sets a afterwards.
    friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    // Exact comparison without tolerance; Material::SetColor relies on it to detect a repeated
    // write.
    friend constexpr bool operator==(const Color&, const Color&) = default;

private:
    // Rounds half up, as lround does for these non-negative values, without a library call.
    static uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
};

}  // namespace engine
