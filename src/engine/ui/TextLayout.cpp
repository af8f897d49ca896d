/*
 * LayoutText parses the markup into styled characters, looks up a glyph and an advance for each,
 * lets LineBreaker cut them into index ranges, measures those lines and then places quads from the
 * top line down. The characters, glyphs and advances share one index throughout. Glyph metrics
 * come in screen pixels and are divided by pixelsPerUnit, so widths and positions are in local
 * units, with y growing upwards.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

namespace engine::ui {
namespace {

struct Line {
    size_t begin, end;  // characters [begin, end)
    float width = 0;
    int pixelSize = 0;  // the largest glyph size on the line
};

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Fills each line until a character does not fit, then goes back to the last break noted. For "ab
// cd" with advances of 10 and a width of 45, d does not fit, so the lines are [0, 2) and [3, 5)
// and reading resumes at c.
class LineBreaker {
public:
    LineBreaker(const std::vector<StyledChar>& chars, const std::vector<float>& advances, float maxWidth, bool wrap)
        : chars_(chars), adv_(advances), maxWidth_(maxWidth), wrap_(wrap) {}

    std::vector<Line> Break() {
        size_t i = 0;
        while (i < chars_.size()) {
            char32_t c = chars_[i].code;
            if (c == U'\n') {
                i = EndLine(i, i + 1);
                continue;
            }
            // A line takes at least one character, however narrow the width; without i > start_
            // the loop would never move on.
            if (wrap_ && x_ + adv_[i] > maxWidth_ && i > start_) {
                i = Wrap(i);
                continue;
            }
            NoteBreak(i);
            x_ += adv_[i];
            ++i;
        }
        // Added even when empty, so a text ending in a newline has an empty last line.
        lines_.push_back({start_, chars_.size()});
        return lines_;
    }

private:
    // A line may end before a space (the space is dropped) and on either side of a CJK character.
    void NoteBreak(size_t i) {
        char32_t c = chars_[i].code;
        if (c == U' ') {
            breakEnd_ = i;
            breakNext_ = i + 1;
        } else if (IsCjk(c) || (i > start_ && IsCjk(chars_[i - 1].code))) {
            breakEnd_ = breakNext_ = i;
        }
    }

    size_t Wrap(size_t i) {
        if (chars_[i].code == U' ') return EndLine(i, i + 1);
        // A break at the line's own start does not count, as it would leave an empty line. With no
        // usable break, the word is cut before character i.
        if (breakEnd_ > start_) return EndLine(breakEnd_, breakNext_);
        return EndLine(i, i);
    }

    // The character between end and next, a newline or a space, belongs to no line. The break is
    // cleared because it lay in the finished line.
    size_t EndLine(size_t end, size_t next) {
        lines_.push_back({start_, end});
        start_ = next;
        x_ = 0;
        breakEnd_ = breakNext_ = 0;
        return next;
    }

    const std::vector<StyledChar>& chars_;
    const std::vector<float>& adv_;
    float maxWidth_;
    bool wrap_;
    std::vector<Line> lines_;
    size_t start_ = 0, breakEnd_ = 0, breakNext_ = 0;
    float x_ = 0;
};

int PixelSize(int size, float pixelsPerUnit) { return std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit))); }

float AlignX(TextAnchor a, const Rect& r, float width) {
    // Relies on TextAnchor listing three columns for each of three rows: MiddleRight is 5, so
    // column 5 % 3 = 2 and row 5 / 3 = 1. AlignTop uses the row.
    switch (static_cast<int>(a) % 3) {
        case 1: return r.center().x - width * 0.5f;
        case 2: return r.xMax() - width;
        default: return r.xMin();
    }
}

float AlignTop(TextAnchor a, const Rect& r, float height) {
    switch (static_cast<int>(a) / 3) {
        case 1: return r.center().y + height * 0.5f;
        case 2: return r.yMin() + height;
        default: return r.yMax();
    }
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextLayoutSettings& s) {
    TextLayout out;
    if (!s.font || text.empty()) return out;
    const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1;
    std::vector<StyledChar> chars = ParseRichText(text, s.color, s.fontSize, s.richText);
    std::vector<const Font::Glyph*> glyphs(chars.size());
    std::vector<float> advances(chars.size(), 0);
    for (size_t i = 0; i < chars.size(); ++i) {
        // A newline keeps a null glyph and no advance.
        if (chars[i].code == U'\n') continue;
        glyphs[i] = s.font->GetGlyph(chars[i].code, PixelSize(chars[i].size, ppu));
        if (glyphs[i]) advances[i] = glyphs[i]->advance / ppu;
    }
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    std::vector<Line> lines = LineBreaker(chars, advances, s.rect.width, wrap).Break();

    float total = 0;
    for (Line& line : lines) {
        // Starting from the base size gives an empty line its height and keeps smaller tagged text
        // from shrinking the line.
        line.pixelSize = PixelSize(s.fontSize, ppu);
        for (size_t i = line.begin; i < line.end; ++i) {
            line.pixelSize = std::max(line.pixelSize, PixelSize(chars[i].size, ppu));
            line.width += advances[i];
        }
        // Trailing spaces are left out of the width, so that centred and right-aligned lines are
        // placed by their visible text.
        for (size_t i = line.end; i > line.begin && chars[i - 1].code == U' '; --i) line.width -= advances[i - 1];
        total += s.font->LineHeight(line.pixelSize) / ppu * s.lineSpacing;
        out.preferredWidth = std::max(out.preferredWidth, line.width);
    }
    out.preferredHeight = total;

    float top = AlignTop(s.alignment, s.rect, total);
    for (const Line& line : lines) {
        float height = s.font->LineHeight(line.pixelSize) / ppu * s.lineSpacing;
        // Half a unit of overhang is allowed. The preferred size was summed before this, so it
        // includes the lines cut here.
        if (s.verticalOverflow == VerticalWrapMode::Truncate && top - height < s.rect.yMin() - 0.5f) break;
        ++out.lineCount;
        float baseline = top - s.font->Ascender(line.pixelSize) / ppu;
        float pen = AlignX(s.alignment, s.rect, line.width);
        for (size_t i = line.begin; i < line.end; ++i) {
            const Font::Glyph* g = glyphs[i];
            // A glyph with no width, as a space may have, makes no quad but still moves the pen.
            if (g && g->size.x > 0) {
                Rect pos(pen + g->offset.x / ppu, baseline + g->offset.y / ppu, g->size.x / ppu, g->size.y / ppu);
                out.quads.push_back({pos, g->uv, chars[i].color});
            }
            pen += advances[i];
        }
        top -= height;
    }
    return out;
}

}  // namespace engine::ui
