#pragma once
// Rich-text markup of UI texts: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, <size=N>,
// <b> and <i> (accepted and removed; the font has one weight). Anything that is not a
// well-formed tag stays in the text as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"

namespace engine::ui {

struct StyledChar {
    char32_t code;
    Color color;
    int size;
};

// Code points of UTF-8 text; a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "green", "orange", ...).
std::optional<Color> ParseRichTextColor(std::string_view value);
// The characters to draw with their colours and sizes; markup is applied only when `rich`.
std::vector<StyledChar> ParseRichText(std::string_view text, const Color& baseColor, int baseSize, bool rich);

}  // namespace engine::ui
