/*
 * Gives the validators character counts, prefixes and a Chinese test over UTF-8, leaving white
 * space and counting to the shared text rules.
 */
#include "regiongate/common/Utf8Text.h"

#include "engine/http/Utf8.h"
#include "regiongate/common/TextRules.h"

namespace regiongate::utf8 {
namespace {
bool IsChinese(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}
}  // namespace

size_t Length(std::string_view text) { return text::CharCount(text); }

std::string_view Prefix(std::string_view text, size_t count) {
    size_t i = 0;
    // The index moves by whole units, so the cut never falls inside a well-formed character. The
    // returned view points into the caller's text.
    for (size_t n = 0; n < count && i < text.size(); ++n) engine::utf8::Next(text, i);
    return text.substr(0, i);
}

std::string_view Trim(std::string_view text) { return text::Trim(text); }

bool ContainsChinese(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (auto c = engine::utf8::Next(text, i); c && IsChinese(*c)) return true;
    return false;
}

}  // namespace regiongate::utf8
