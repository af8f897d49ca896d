#include "regiongate/common/Utf8Text.h"

#include "engine/http/Utf8.h"

namespace regiongate::utf8 {
namespace {
constexpr char32_t kInvalid = 0xFFFFFFFF;

// The character at text[i], moving past it; a broken sequence reads as kInvalid, one byte long.
char32_t Next(std::string_view text, size_t& i) { return engine::utf8::Next(text, i).value_or(kInvalid); }

// The white space the trimming of names removes.
bool IsSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsChinese(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}
}  // namespace

size_t Length(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) Next(text, i);
    return count;
}

std::string_view Prefix(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < text.size(); ++n) Next(text, i);
    return text.substr(0, i);
}

std::string_view Trim(std::string_view text) {
    size_t begin = 0, end = 0;  // [begin, end): first and past the last non-space character
    bool seen = false;
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        if (IsSpace(Next(text, i))) continue;
        if (!seen) begin = at;
        seen = true;
        end = i;
    }
    return seen ? text.substr(begin, end - begin) : std::string_view();
}

bool ContainsChinese(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (IsChinese(Next(text, i))) return true;
    return false;
}

}  // namespace regiongate::utf8
