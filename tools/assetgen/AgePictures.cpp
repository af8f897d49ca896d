// The age-rating badges: a rounded shield in the rating's colour with its age and a plus,
// drawn as segment digits (no font needed, and no words to translate).
#include <string>

#include "Pictures.h"

namespace assetgen {
namespace {

// Segments a..g of a seven-segment digit, as bits 0..6.
constexpr int kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// A digit with its top-left corner at (x, y), w wide and h high.
void Digit(Canvas& c, int digit, float x, float y, float w, float h, float t, Rgba col) {
    int s = kSegments[digit];
    float m = y + h / 2, r = x + w, b = y + h;
    auto seg = [&](int bit, glm::vec2 p, glm::vec2 q) {
        if (s & (1 << bit)) c.Line(p, q, t, col);
    };
    seg(0, {x, y}, {r, y});
    seg(1, {r, y}, {r, m});
    seg(2, {r, m}, {r, b});
    seg(3, {x, b}, {r, b});
    seg(4, {x, m}, {x, b});
    seg(5, {x, y}, {x, m});
    seg(6, {x, m}, {r, m});
}

Canvas Badge(int age, uint32_t colour) {
    Canvas c(128, 160);
    c.RoundRect({2, 2}, {126, 158}, 18, Hex(0xffffff));
    c.RoundRect({8, 8}, {120, 152}, 14, Hex(colour));
    std::string digits = std::to_string(age);
    float w = 26, gap = 12, plus = 22;
    float total = static_cast<float>(digits.size()) * (w + gap) + plus;
    float x = (128 - total) / 2;
    for (char ch : digits) {
        Digit(c, ch - '0', x, 42, w, 56, 8, Hex(0xffffff));
        x += w + gap;
    }
    c.Line({x + plus / 2, 58}, {x + plus / 2, 82}, 7, Hex(0xffffff));
    c.Line({x, 70}, {x + plus, 70}, 7, Hex(0xffffff));
    c.RoundRect({24, 116}, {104, 128}, 6, Hex(0xffffff, 0.85f));
    return c;
}

}  // namespace

std::vector<NamedPicture> AgePictures() {
    return {{"My/Textrues/8", Badge(8, 0x2e9e4f)},
            {"My/Textrues/12", Badge(12, 0x2f7fd0)},
            {"My/Textrues/16", Badge(16, 0xe0a020)},
            {"My/Textrues/18", Badge(18, 0xd03a2f)}};
}

}  // namespace assetgen
