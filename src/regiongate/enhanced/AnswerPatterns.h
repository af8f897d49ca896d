#pragma once
// Regular-expression look-ups of single members in an answer body, without parsing it:
// the first `"key" : "value"` (or `"key" : number`) anywhere in the text wins. PCRE2 runs
// under match limits, so a hostile body makes a look-up fail instead of stalling the frame.
#include <optional>
#include <string>
#include <string_view>

namespace enhanced {

// The run of one or more characters other than '"' inside the quotes after "key":
// absent when there is none or the search failed.
std::optional<std::string> FindStringMember(std::string_view json, std::string_view key);
// The run of digits, full stops and minus signs after "key": (optionally inside quotes).
std::optional<std::string> FindNumberMember(std::string_view json, std::string_view key, bool mayBeQuoted);

}  // namespace enhanced
