#pragma once
// The location blocker's lenient reader of one flat JSON object: white space is dropped
// everywhere, top-level members are split at commas outside strings and brackets, and
// values are kept as their raw text (nested objects, numbers and null included).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "regiongate/common/OrderedStringMap.h"

namespace locationblocker {

using StringMap = regiongate::OrderedStringMap;

class JSONHelper {
public:
    // Members of the object in order; the first value under a key wins. Text that is not an
    // object is read as key=value pieces. A failure is logged and the members read so far kept.
    static StringMap ParseSimpleJSON(std::string_view json);
    // The first value under any of the keys: for each key in turn an exact match, then the
    // first member equal to it ignoring case.
    static std::optional<std::string> GetValue(const StringMap& dict, const std::vector<std::string>& possibleKeys);

private:
    static StringMap ParseKeyValuePairs(std::string_view text);
    // Absent when the pair was stored or ignored; otherwise the failure's message.
    static std::optional<std::string> ParsePair(std::string_view pair, StringMap& result);
    // Absent for a lone quote character, which has no inside to take.
    static std::optional<std::string> Unquote(std::string_view str);
};

}  // namespace locationblocker
