#pragma once
// A UI text: font, size, alignment, colour and rich-text colour tags, Chinese and Latin.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class Text : public Graphic {
public:
    std::string text;
    // nullptr draws with the built-in font (Font::Default()).
    std::shared_ptr<Font> font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;

    const VertexHelper& Mesh(const Rect& rect) const override;
    const std::shared_ptr<Texture2D>& mainTexture() const override;

    // The size the text needs: its widest line and all its lines, in canvas units.
    float preferredWidth() const;
    float preferredHeight() const;
    // The text laid out in its rectangle, in local units; kept until something it depends on changes.
    const TextLayout& Layout() const;
    const TextLayout& Layout(const Rect& rect) const;

private:
    struct Cache {
        std::string text;
        TextLayoutSettings settings;
        int fontGeneration = -1;
        TextLayout layout;
        uint64_t stamp = 0;  // counts the layouts made
    };
    // The laid-out glyphs coloured for drawing, kept while the layout and the tint stand.
    struct ColouredQuads {
        uint64_t layoutStamp = 0;
        Color tint;
        VertexHelper quads;
    };
    Font* activeFont() const;
    TextLayoutSettings Settings(const Rect& rect) const;
    mutable Cache cache_;
    mutable ColouredQuads mesh_;
};

}  // namespace engine::ui
