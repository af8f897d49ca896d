#pragma once
// Lines and glyph quads of a text inside its rectangle: wrapping at spaces and between CJK
// characters, alignment, line spacing, rich-text colours and sizes.
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Rect.h"

namespace engine::ui {

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextLayoutSettings {
    Font* font = nullptr;
    int fontSize = 14;
    // Screen pixels per local unit: glyphs are rasterised at fontSize x this.
    float pixelsPerUnit = 1;
    Rect rect;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1;
    bool richText = true;
    Color color = Color::white();

    bool operator==(const TextLayoutSettings&) const = default;
};

struct GlyphQuad {
    Rect position;  // local units
    Rect uv;
    Color color;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    int lineCount = 0;
    float preferredWidth = 0;   // widest line
    float preferredHeight = 0;  // all lines
};

TextLayout LayoutText(std::string_view text, const TextLayoutSettings& settings);

}  // namespace engine::ui
