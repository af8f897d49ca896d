#pragma once
// Character rules the validators share over UTF-8 text: Unicode white space, trimming,
// lower case, character ranges, substring replacement. Bytes that are not valid UTF-8
// count as ordinary characters and are kept as they are.
#include <string>
#include <string_view>

namespace regiongate::text {

// White space as the game's readers know it: tab to carriage return, space, U+0085,
// U+00A0 and the Unicode separators (U+1680, U+2000-200A, U+2028, U+2029, U+202F,
// U+205F, U+3000).
bool IsWhiteSpace(char32_t c);
std::string RemoveWhiteSpace(std::string_view s);
// Without white space at either end.
std::string_view Trim(std::string_view s);
// Lower case for ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters.
std::string ToLower(std::string_view s);
// True when some character lies in [low, high].
bool ContainsCharIn(std::string_view s, char32_t low, char32_t high);
// Number of characters (code points; each bad unit of engine::utf8::Next counts as one).
size_t CharCount(std::string_view s);
// Every occurrence of `from` (not empty) replaced by `to`, scanning left to right.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// Every character of `chars` (ASCII) removed.
std::string RemoveChars(std::string_view s, std::string_view chars);
// Text from outside (a service's answer) made safe to log, store or write to a file: control
// characters (C0, DEL, C1) and the line and paragraph separators written as escapes ("\r",
// "\n", "\t", "\x1b", "\u0085", "\u2028"), so that no text can start a forged line or
// send a terminal sequence. Everything else is kept as it is.
std::string EscapeControls(std::string_view s);

}  // namespace regiongate::text
