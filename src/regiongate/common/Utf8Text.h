#pragma once
// Character-level helpers over UTF-8 text, counting code points the way a reader sees
// characters; each bad unit of engine::utf8::Next (a lone byte, or the well-formed start
// of a sequence that breaks off) counts as one character.
#include <cstddef>
#include <string>
#include <string_view>

namespace regiongate::utf8 {

// Number of characters.
size_t Length(std::string_view text);
// The first `count` characters (all of them when there are fewer).
std::string_view Prefix(std::string_view text, size_t count);
// Without white space (text::IsWhiteSpace) at either end.
std::string_view Trim(std::string_view text);
// True when a character lies in the CJK blocks U+3400-4DBF, U+4E00-9FFF or U+F900-FAFF.
bool ContainsChinese(std::string_view text);

}  // namespace regiongate::utf8
