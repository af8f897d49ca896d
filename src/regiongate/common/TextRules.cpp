/*
 * Implements the shared character rules on one walker, ForEachChar, which decodes the text unit by
 * unit and hands each callback the code point, or none for bad bytes, with the bytes it came from.
 * Functions that copy text append those bytes unchanged unless their rule applies, which is how
 * invalid UTF-8 passes through. ReplaceAll and RemoveChars work on raw bytes instead and need no
 * decoding.
 */
#include "regiongate/common/TextRules.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "engine/http/Utf8.h"

namespace regiongate::text {
namespace {

// Walks the text as (code point or absent, byte range) units.
template <class F>
void ForEachChar(std::string_view s, F&& f) {
    // Next moves pos past the unit it reads, so the ranges passed to f are adjacent and together
    // cover the whole text. Trim relies on this to add up its offsets.
    for (size_t pos = 0; pos < s.size();) {
        size_t start = pos;
        auto cp = engine::utf8::Next(s, pos);
        f(cp, s.substr(start, pos - start));
    }
}

char32_t LowerOf(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    // In these ranges the lower case letter lies 32 further on. U+00D7 is the multiplication sign
    // and U+03A2 is unassigned, so both are left out.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    // This and the next line must precede the pair rule, which would turn U+0130 into U+0131 and
    // U+0178 into U+0179.
    if (c == 0x130) return U'i';
    if (c == 0x178) return 0xFF;
    // Latin Extended-A pairs: even upper, odd lower, except the block 0x139-0x148 and
    // 0x179-0x17E where the pairs start on odd code points.
    bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // Adding one reaches the lower case partner: U+0100 gives U+0101, and U+0141, in an odd block,
    // gives U+0142. U+0138 has no partner and would otherwise become U+0139.
    if (c >= 0x100 && c <= 0x17F && c != 0x138 && c != 0x149 && c != 0x17F && ((c % 2 == 1) == oddPairs)) return c + 1;
    return c;
}

}  // namespace

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string RemoveWhiteSpace(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    ForEachChar(s, [&](std::optional<char32_t> cp, std::string_view bytes) {
        if (!cp || !IsWhiteSpace(*cp)) out += bytes;
    });
    return out;
}

std::string_view Trim(std::string_view s) {
    // The start values are crossed on purpose: empty or all-white text never moves them, so first
    // >= last holds and the result is empty. For " ab " they end as 1 and 3. The result is a view
    // into s and lives no longer than its buffer.
    size_t first = s.size(), last = 0;
    ForEachChar(s, [&, offset = size_t{0}](std::optional<char32_t> cp, std::string_view bytes) mutable {
        if (!cp || !IsWhiteSpace(*cp)) {
            first = std::min(first, offset);
            last = offset + bytes.size();
        }
        offset += bytes.size();
    });
    return first >= last ? std::string_view() : s.substr(first, last - first);
}

std::string ToLower(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    ForEachChar(s, [&](std::optional<char32_t> cp, std::string_view bytes) {
        if (cp)
            engine::utf8::Append(out, LowerOf(*cp));
        else
            out += bytes;
    });
    return out;
}

bool ContainsCharIn(std::string_view s, char32_t low, char32_t high) {
    bool found = false;
    ForEachChar(s, [&](std::optional<char32_t> cp, std::string_view) { found = found || (cp && *cp >= low && *cp <= high); });
    return found;
}

size_t CharCount(std::string_view s) {
    size_t n = 0;
    ForEachChar(s, [&](std::optional<char32_t>, std::string_view) { ++n; });
    return n;
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // Empty text is found at every position without moving pos forward, so the loop would never
    // end.
    if (from.empty()) return std::string(s);
    std::string out;
    for (size_t pos = 0;;) {
        size_t hit = s.find(from, pos);
        out += s.substr(pos, hit == std::string_view::npos ? std::string_view::npos : hit - pos);
        if (hit == std::string_view::npos) return out;
        out += to;
        // The search resumes after the match in the source, so inserted text is not scanned again:
        // "aaa" with "aa" replaced by "a" gives "aa".
        pos = hit + from.size();
    }
}

std::string RemoveChars(std::string_view s, std::string_view chars) {
    std::string out;
    out.reserve(s.size());
    // Going byte by byte works for ASCII chars because every byte of a multi-byte UTF-8 character
    // is 0x80 or higher.
    for (char c : s)
        if (chars.find(c) == std::string_view::npos) out += c;
    return out;
}

std::string EscapeControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // The ranges are tested on decoded code points and not on bytes: "市" holds the byte 0x82, yet
    // it is no C1 control and stays whole.
    ForEachChar(s, [&](std::optional<char32_t> cp, std::string_view bytes) {
        if (!cp) {
            out += bytes;
            return;
        }
        switch (*cp) {
            case U'\n': out += "\\n"; return;
            case U'\r': out += "\\r"; return;
            case U'\t': out += "\\t"; return;
            default: break;
        }
        if (*cp < 0x20 || *cp == 0x7F) out += fmt::format("\\x{:02x}", static_cast<unsigned>(*cp));
        else if ((*cp >= 0x80 && *cp <= 0x9F) || *cp == 0x2028 || *cp == 0x2029)
            out += fmt::format("\\u{:04x}", static_cast<unsigned>(*cp));
        else
            out += bytes;
    });
    return out;
}

}  // namespace regiongate::text
