// Pictures of the interface: joystick, buttons, the pointing finger, the day dial, panels,
// quick-bar slots, the reticule, rings and bars.
#include <cmath>

#include "Pictures.h"

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265f;

// The rim's outer radius equals the disc's, so both end together, 2 pixels inside the canvas edge.
Canvas JoystickRing() {
    Canvas c(128, 128);
    c.Disc({64, 64}, 62, Hex(0x000000, 0.18f));
    c.Ring({64, 64}, 56, 62, Hex(0xffffff, 0.55f));
    return c;
}

Canvas JoystickKnob() {
    Canvas c(64, 64);
    c.Disc({32, 32}, 30, Hex(0xffffff, 0.7f));
    c.Ring({32, 32}, 26, 30, Hex(0xffffff, 0.9f));
    return c;
}

// The edge colour fills the whole shape first and the fill goes over it, inset by 2. The corner
// radius shrinks by the same 2, from 8 to 6, so the border keeps its width round the corners.
Canvas Button(uint32_t fill, uint32_t edge) {
    Canvas c(64, 32);
    c.RoundRect({0, 0}, {64, 32}, 8, Hex(edge));
    c.RoundRect({2, 2}, {62, 30}, 6, Hex(fill));
    c.RoundRect({4, 3}, {60, 12}, 4, Hex(0xffffff, 0.18f));
    return c;
}

Canvas RoundButton() {
    Canvas c(96, 96);
    c.Disc({48, 48}, 46, Hex(0x000000, 0.25f));
    c.Ring({48, 48}, 42, 46, Hex(0xffffff, 0.7f));
    return c;
}

Canvas JumpButton() {
    Canvas c = RoundButton();
    // An upward arrow, symmetric about x = 48: the tip at y 24, the head 40 wide at y 48, and a
    // 16-wide shaft down to y 70.
    c.Polygon({{48, 24}, {68, 48}, {56, 48}, {56, 70}, {40, 70}, {40, 48}, {28, 48}}, Hex(0xffffff, 0.85f));
    return c;
}

// A hand pointing up with its index finger.
Canvas Finger() {
    Canvas c(64, 64);
    Rgba skin = Hex(0xf2c9a0), outline = Hex(0x6b4a2a);
    // Draws finger, palm and thumb, each widened by `grow`. The finger's lower end is not widened
    // because it lies inside the palm.
    auto shape = [&](Canvas& k, Rgba col, float grow) {
        k.RoundRect({26 - grow, 4 - grow}, {36 + grow, 36}, 5 + grow, col);
        k.RoundRect({16 - grow, 28 - grow}, {46 + grow, 58 + grow}, 9 + grow, col);
        k.RoundRect({36 - grow, 30 - grow}, {44 + grow, 42 + grow}, 4 + grow, col);
    };
    // All three parts are drawn in outline colour before any skin, so a 2-pixel edge remains
    // around the whole hand and no lines show where the parts join.
    shape(c, outline, 2);
    shape(c, skin, 0);
    c.Line({38, 42}, {44, 42}, 1, outline);
    c.Line({36, 48}, {45, 48}, 1, outline);
    return c;
}

// Upper half day with a sun, lower half night with a moon; turned once per game day.
Canvas DayDial() {
    Canvas c(128, 128);
    c.Paint([](int x, int y) {
        // Adding 0.5 measures from the pixel's centre, which keeps the circle symmetric about (64,
        // 64).
        glm::vec2 d(x + 0.5f - 64, y + 0.5f - 64);
        if (glm::length(d) > 60) return Rgba(0);
        return y < 64 ? Hex(0x6fb6ff) : Hex(0x1a2350);
    });
    c.Disc({64, 30}, 13, Hex(0xffd84a));
    // Eight rays, 45 degrees apart, run from 16 to 21 pixels from the sun's centre, leaving a gap
    // of 3 around its disc. The lowest ends at y 51, above the night half.
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * kPi / 4;
        glm::vec2 dir(std::cos(a), std::sin(a));
        c.Line(glm::vec2(64, 30) + dir * 16.0f, glm::vec2(64, 30) + dir * 21.0f, 2.5f, Hex(0xffd84a));
    }
    c.Disc({64, 98}, 12, Hex(0xf2f2e0));
    // Cuts the moon to a crescent by covering part of it with the night colour, which must match
    // the one painted above.
    c.Disc({70, 93}, 10, Hex(0x1a2350));
    // Drawn last, as its band from 58 to 62 covers the hard edge of the painted circle at 60.
    c.Ring({64, 64}, 58, 62, Hex(0xffffff, 0.9f));
    return c;
}

// The second shape is inset by 1 with its radius reduced by 1, leaving an even one-pixel rim.
Canvas Panel() {
    Canvas c(64, 64);
    c.RoundRect({0, 0}, {64, 64}, 12, Hex(0x1b1b22, 0.82f));
    c.RoundRect({1, 1}, {63, 63}, 11, Hex(0x2b2b36, 0.85f));
    return c;
}

// Selection changes only the 3-pixel border, so both pictures have the same size and inner area
// and can be swapped in place.
Canvas Slot(bool selected) {
    Canvas c(48, 48);
    c.RoundRect({0, 0}, {48, 48}, 6, selected ? Hex(0xffffff, 0.95f) : Hex(0x000000, 0.55f));
    c.RoundRect({3, 3}, {45, 45}, 4, Hex(0x5a5a5a, 0.6f));
    return c;
}

Canvas Reticule() {
    Canvas c(32, 32);
    c.Line({16, 6}, {16, 26}, 2, Hex(0xffffff, 0.85f));
    c.Line({6, 16}, {26, 16}, 2, Hex(0xffffff, 0.85f));
    return c;
}

// A full circle; no amount of progress is drawn into it.
Canvas ProgressRing() {
    Canvas c(64, 64);
    c.Ring({32, 32}, 24, 30, Hex(0xffffff, 0.9f));
    return c;
}

// The background and the fill of a bar both come from here, so their outlines match exactly.
Canvas Bar(uint32_t colour) {
    Canvas c(64, 16);
    c.RoundRect({0, 0}, {64, 16}, 6, Hex(colour));
    return c;
}

Canvas Heart() {
    Canvas c(32, 32);
    c.Disc({11, 12}, 7, Hex(0xe53935));
    c.Disc({21, 12}, 7, Hex(0xe53935));
    // The top corners meet the outer edges of the two discs: at y 15 the left disc reaches x 4.7,
    // and the triangle starts at 4.5.
    c.Polygon({{4.5f, 15}, {27.5f, 15}, {16, 28}}, Hex(0xe53935));
    c.Disc({10, 10}, 2.5f, Hex(0xffffff, 0.5f));
    return c;
}

Canvas Hunger() {
    Canvas c(32, 32);
    c.Line({8, 25}, {14, 19}, 3, Hex(0xf0ead6));
    c.Disc({7, 26}, 2.5f, Hex(0xf0ead6));
    // Drawn after the bone to hide its end: (14, 19) is about 7.8 from this centre, inside the
    // radius of 9.
    c.Disc({19, 13}, 9, Hex(0xb36a2e));
    return c;
}

Canvas White() { return Canvas(4, 4, Hex(0xffffff)); }

}  // namespace

std::vector<NamedPicture> UiPictures() {
    return {
        {"textures/ui/joystick_ring", JoystickRing()},
        {"textures/ui/joystick_knob", JoystickKnob()},
        {"textures/ui/button", Button(0x4c8bf5, 0x1f4fa8)},
        {"textures/ui/button_pressed", Button(0x3566c0, 0x1a3f85)},
        {"textures/ui/button_grey", Button(0x8a8a8a, 0x4a4a4a)},
        {"textures/ui/button_round", RoundButton()},
        {"textures/ui/jump", JumpButton()},
        {"textures/ui/finger", Finger()},
        {"textures/ui/day_dial", DayDial()},
        {"textures/ui/panel", Panel()},
        {"textures/ui/slot", Slot(false)},
        {"textures/ui/slot_selected", Slot(true)},
        {"textures/ui/reticule", Reticule()},
        {"textures/ui/progress_ring", ProgressRing()},
        {"textures/ui/bar_back", Bar(0x202020)},
        {"textures/ui/bar_fill", Bar(0x6ccf4a)},
        {"textures/ui/heart", Heart()},
        {"textures/ui/hunger", Hunger()},
        {"textures/ui/white", White()},
    };
}

std::vector<NamedPicture> SkyPictures() {
    // Rows from the top of the file: the zenith first, the ground last.
    auto gradient = [](Rgba top, Rgba horizon, Rgba bottom) {
        // Four columns are enough because the colour depends on the row alone.
        Canvas c(4, 128);
        c.Paint([&](int, int y) {
            // Taken at pixel centres, so no row is exactly 0: row 63 gives 0.008 and row 64 gives
            // -0.008.
            float h = 1 - (static_cast<float>(y) + 0.5f) / 64.0f;  // 1 top, 0 horizon, -1 bottom
            // A power below 1 makes the colour leave the horizon quickly: at h = 0.5 it is already
            // 66% zenith. The lower half negates `h` first, since a fractional power of a negative
            // number is NaN.
            if (h >= 0) return glm::mix(horizon, top, std::pow(h, 0.6f));
            return glm::mix(horizon, bottom, std::pow(-h, 0.4f));
        });
        return c;
    };
    return {
        {"textures/sky_day", gradient(Hex(0x3f7fe0), Hex(0xbcdcff), Hex(0x8a9aaa))},
        {"textures/sky_night", gradient(Hex(0x02040c), Hex(0x14203a), Hex(0x06080e))},
    };
}

}  // namespace assetgen
