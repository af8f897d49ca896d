#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding), as byte arrays are stored in JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

std::string Base64Encode(const std::vector<std::uint8_t>& bytes);
// Absent when the text holds a character outside the alphabet or is cut short.
// White space is skipped, as line-wrapped Base64 is common.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine::json
