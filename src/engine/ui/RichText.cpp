/*
 * Turns UTF-8 text with markup into a list of code points, each with its own colour and size.
 * ParseRichText decodes the text first, then walks it while ApplyTag updates the open styles and
 * reports how many characters to skip. What ApplyTag refuses stays in the output as ordinary text,
 * so malformed markup remains visible.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace engine::ui {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct NamedColor {
    std::string_view name;
    uint32_t rgb;
};
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"aqua", 0x00FFFF},   {"black", 0x000000},   {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},   {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},  {"green", 0x008000},
    {"grey", 0x808080},   {"gray", 0x808080},    {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},  {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500}, {"purple", 0x800080},  {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},   {"white", 0xFFFFFF},   {"yellow", 0xFFFF00},
}};

// The digits must be used up entirely: empty text, a 0x prefix, a stray character or a value
// beyond 32 bits gives nullopt.
std::optional<uint32_t> ParseHex(std::string_view digits) {
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return v;
}

Color FromRgb(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

// The tags open at one point of the text. Colours and sizes are separate stacks, so a closing tag
// ends the innermost one of its own kind even when the two kinds overlap.
struct Style {
    std::vector<Color> colors;
    std::vector<int> sizes;
    int bold = 0, italic = 0;
};

// Applies the tag that starts at text[pos] ('<'); returns its length, or 0 when it is no tag.
size_t ApplyTag(std::u32string_view text, size_t pos, Style& style) {
    size_t close = text.find(U'>', pos);
    if (close == std::u32string_view::npos) return 0;
    std::u32string_view body = text.substr(pos + 1, close - pos - 1);
    // The ASCII test also makes the narrowing to char below lossless.
    if (body.size() > 64 || std::any_of(body.begin(), body.end(), [](char32_t c) { return c > 0x7F; })) return 0;
    std::string tag(body.begin(), body.end());
    size_t length = close - pos + 1;
    auto pop = [&](auto& stack) {
        // A closing tag with nothing open is refused and shows as text.
        if (stack.empty()) return size_t{0};
        stack.pop_back();
        return length;
    };
    if (tag == "/color") return pop(style.colors);
    if (tag == "/size") return pop(style.sizes);
    if (tag == "b" || tag == "i") {
        ++(tag == "b" ? style.bold : style.italic);
        return length;
    }
    if (tag == "/b" || tag == "/i") {
        int& depth = tag == "/b" ? style.bold : style.italic;
        if (depth == 0) return 0;
        --depth;
        return length;
    }
    std::string_view view(tag);
    if (view.starts_with("color=")) {
        auto c = ParseRichTextColor(Unquote(view.substr(6)));
        if (!c) return 0;
        style.colors.push_back(*c);
        return length;
    }
    if (view.starts_with("size=")) {
        std::string_view v = Unquote(view.substr(5));
        int size = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
        // Text after the number is refused too, so size=12px is no tag.
        if (ec != std::errc() || end != v.data() + v.size() || size <= 0) return 0;
        style.sizes.push_back(size);
        return length;
    }
    return 0;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte tell how many bytes follow: 0xC3 announces one. A
        // continuation byte in first place gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // Checked before the loop below, which reads the following bytes without a bounds test.
        bool truncated = extra > 0 && i + static_cast<size_t>(extra) >= s.size();
        if (extra < 0 || truncated) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the first byte. For 0xC3 0xA9 that is 3, then 3 * 64 + 0x29
        // gives 0xE9.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cont = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cont & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cont & 0x3F);
        }
        if (!ok || c > 0x10FFFF) {
            out.push_back(kReplacement);
            // Advances by one byte, not by the announced length, so a valid character right after
            // a broken start is still decoded.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::optional<Color> ParseRichTextColor(std::string_view v) {
    if (v.starts_with('#')) {
        std::string_view d = v.substr(1);
        auto hex = ParseHex(d);
        if (!hex) return std::nullopt;
        if (d.size() == 6) return FromRgb(*hex);
        // The last two digits are alpha and are shifted out before the rest is read as red, green
        // and blue.
        if (d.size() == 8) return FromRgb(*hex >> 8, (*hex & 0xFF) / 255.0f);
        if (d.size() == 3) {
            uint32_t r = (*hex >> 8) & 0xF, g = (*hex >> 4) & 0xF, b = *hex & 0xF;
            // Multiplying by 17 doubles a hex digit, so #F80 becomes 255, 136, 0.
            return FromRgb((r * 17) << 16 | (g * 17) << 8 | (b * 17));
        }
        return std::nullopt;
    }
    std::string lower(v);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& n : kNamedColors)
        if (n.name == lower) return FromRgb(n.rgb);
    return std::nullopt;
}

std::vector<StyledChar> ParseRichText(std::string_view text, const Color& baseColor, int baseSize, bool rich) {
    std::u32string chars = DecodeUtf8(text);
    std::vector<StyledChar> out;
    out.reserve(chars.size());
    Style style;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (rich && chars[i] == U'<') {
            if (size_t len = ApplyTag(chars, i, style)) {
                // The loop adds one more, which lands on the character after the tag.
                i += len - 1;
                continue;
            }
        }
        Color c = baseColor;
        if (!style.colors.empty()) {
            c = style.colors.back();
            // A tag's colour replaces the base colour but fades with it: alpha 0.5 in the tag and
            // 0.5 in the base give 0.25.
            c.a *= baseColor.a;
        }
        out.push_back({chars[i], c, style.sizes.empty() ? baseSize : style.sizes.back()});
    }
    return out;
}

}  // namespace engine::ui
