#pragma once
// UTF-8 decoding for text that arrives from the network: bodies are handed out as valid
// UTF-8, and the readers of those bodies walk them code point by code point.
#include <optional>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Decodes the code point at `pos` and moves past it. An invalid, overlong, surrogate or
// cut-short sequence gives nothing and moves past its bad part: the lone byte, or the
// well-formed start of a sequence that breaks off.
std::optional<char32_t> Next(std::string_view text, size_t& pos);
void Append(std::string& out, char32_t codePoint);
bool IsValid(std::string_view text);
// The text with every invalid sequence replaced by U+FFFD, the way a text download reads.
std::string ToValid(std::string_view text);

}  // namespace engine::utf8
