#pragma once
// Addresses go into log lines and stored records only with their secrets masked.
#include <string>
#include <string_view>

namespace regiongate {

// The address with the value of every query parameter whose name holds "key", "token",
// "secret" or "password" (any case) replaced by "***": "...?apiKey=abc&ip=1" becomes
// "...?apiKey=***&ip=1".
std::string MaskSecretsInUrl(std::string_view url);

}  // namespace regiongate
