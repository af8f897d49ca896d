/*
 * Turns the text into coloured glyph quads in two cached steps. Layout runs LayoutText only when
 * the text, the settings or the font's generation differ from the cached ones, and Mesh recolours
 * the quads only when the layout or stateTint differs. cache_.stamp links them: each new layout
 * raises it, and mesh_ keeps the stamp it was built from.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"

namespace engine::ui {

Font* Text::activeFont() const { return font ? font.get() : Font::Default().get(); }

TextLayoutSettings Text::Settings(const Rect& rect) const {
    TextLayoutSettings s;
    s.font = activeFont();
    s.fontSize = fontSize;
    // Rasterise at the canvas's scale, so that texts stay sharp whatever the screen size.
    Canvas* c = canvas();
    s.pixelsPerUnit = c ? c->rootCanvas()->scaleFactor : 1;
    s.rect = rect;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.richText = supportRichText;
    s.color = color;
    return s;
}

const TextLayout& Text::Layout() const { return Layout(OwnRect()); }

const TextLayout& Text::Layout(const Rect& rect) const {
    TextLayoutSettings s = Settings(rect);
    // The settings compare the font by pointer, so the generation catches a change within the same
    // font. It is read before the layout: if laying out raises it, the next call lays out again.
    int generation = s.font ? s.font->generation() : -1;
    if (cache_.fontGeneration == generation && cache_.settings == s && cache_.text == text) return cache_.layout;
    cache_.layout = LayoutText(text, s);
    cache_.text = text;
    cache_.settings = s;
    cache_.fontGeneration = generation;
    ++cache_.stamp;
    return cache_.layout;
}

const VertexHelper& Text::Mesh(const Rect& rect) const {
    // Has to come before the test below, since it may raise cache_.stamp.
    const TextLayout& layout = Layout(rect);
    if (mesh_.layoutStamp != cache_.stamp || mesh_.tint != stateTint) {
        mesh_.quads.Clear();
        for (const GlyphQuad& q : layout.quads) mesh_.quads.AddQuad(q.position, q.uv, DrawColor(q.color));
        mesh_.quads.Stamp();
        mesh_.layoutStamp = cache_.stamp;
        mesh_.tint = stateTint;
    }
    return mesh_.quads;
}

const std::shared_ptr<Texture2D>& Text::mainTexture() const {
    Font* f = activeFont();
    return f ? f->atlas() : Graphic::mainTexture();
}

float Text::preferredWidth() const {
    TextLayoutSettings s = Settings(OwnRect());
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    // Bypasses cache_, which would otherwise lose the wrapped layout used for drawing.
    return LayoutText(text, s).preferredWidth;
}

float Text::preferredHeight() const { return Layout().preferredHeight; }

}  // namespace engine::ui
