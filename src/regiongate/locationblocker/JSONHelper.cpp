/*
 * Reads flat JSON text into an ordered map with a single scan instead of a full parser.
 * ParseSimpleJSON finds the commas between top-level members and passes each member to ParsePair,
 * which splits it and unquotes both halves. Text without outer braces goes to ParseKeyValuePairs.
 * GetValue then searches the finished map under several possible names.
 */
#include "regiongate/locationblocker/JSONHelper.h"

#include "engine/platform/Debug.h"
#include "regiongate/common/TextRules.h"

namespace locationblocker {

namespace text = regiongate::text;

StringMap JSONHelper::ParseSimpleJSON(std::string_view json) {
    StringMap result;
    if (json.empty()) return result;
    // This also reaches inside strings: "New York" becomes "NewYork".
    std::string compact = text::RemoveWhiteSpace(json);
    if (!(compact.starts_with('{') && compact.ends_with('}'))) return ParseKeyValuePairs(compact);

    // The two braces are different characters, so the text has at least two and the length cannot
    // wrap below zero.
    std::string_view body = std::string_view(compact).substr(1, compact.size() - 2);
    bool inString = false;
    int depth = 0;
    size_t pairStart = 0;
    std::optional<std::string> failure;
    for (size_t i = 0; i < body.size() && !failure; ++i) {
        char c = body[i];
        if (c == '"' && (i == 0 || body[i - 1] != '\\')) {
            inString = !inString;
            continue;
        }
        if (inString) continue;
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') --depth;
        // Only commas outside brackets part members: in {"a":1,"b":[2,3]} the first comma does,
        // and the one inside the list stays in the value of b.
        if (c == ',' && depth == 0) {
            failure = ParsePair(body.substr(pairStart, i - pairStart), result);
            pairStart = i + 1;
        }
    }
    // The last member has no comma after it. After a trailing comma pairStart equals the size and
    // nothing is added.
    if (!failure && pairStart < body.size()) failure = ParsePair(body.substr(pairStart), result);
    if (failure) engine::Debug::LogError("JSON解析失败: " + *failure + "\n原始JSON: " + text::EscapeControls(compact));
    return result;
}

std::optional<std::string> JSONHelper::GetValue(const StringMap& dict, const std::vector<std::string>& possibleKeys) {
    for (const auto& key : possibleKeys) {
        // An empty value counts as found, so the remaining keys are not tried.
        if (const std::string* exact = dict.Find(key)) return *exact;
        std::string lowered = text::ToLower(key);
        for (const auto& [k, v] : dict)
            if (text::ToLower(k) == lowered) return v;
    }
    return std::nullopt;
}

StringMap JSONHelper::ParseKeyValuePairs(std::string_view textIn) {
    StringMap result;
    // The start may equal the size after a trailing comma; that last piece is empty and ignored.
    // From "a=1,b=2=3,c=4" only a and c are kept.
    for (size_t start = 0; start <= textIn.size();) {
        size_t comma = textIn.find(',', start);
        std::string_view piece = textIn.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        size_t eq = piece.find('=');
        // Exactly two parts: one "=" and no second one.
        if (eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos)
            result.TryAdd(std::string(text::Trim(piece.substr(0, eq))), std::string(text::Trim(piece.substr(eq + 1))));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return result;
}

std::optional<std::string> JSONHelper::ParsePair(std::string_view pair, StringMap& result) {
    // Splitting at the first colon keeps later ones in the value: "t":"10:30" gives 10:30 under t.
    size_t colon = pair.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    auto key = Unquote(text::Trim(pair.substr(0, colon)));
    if (!key) return "键只有一个引号: " + text::EscapeControls(pair.substr(0, colon));
    auto value = Unquote(text::Trim(pair.substr(colon + 1)));
    if (!value) return "值只有一个引号: " + text::EscapeControls(pair.substr(colon + 1));
    // The service's text is logged and stored from here on: it must not be able to forge lines.
    result.TryAdd(text::EscapeControls(*key), text::EscapeControls(*value));
    return std::nullopt;
}

std::optional<std::string> JSONHelper::Unquote(std::string_view str) {
    if (str.empty()) return std::string(str);
    std::string_view s = text::Trim(str);
    bool quoted = (s.starts_with('"') && s.ends_with('"')) || (s.starts_with('\'') && s.ends_with('\''));
    if (!quoted) return std::string(s);
    // A single character can pass as both opening and closing quote, so the length is checked
    // before two are cut off.
    if (s.size() < 2) return std::nullopt;
    return std::string(s.substr(1, s.size() - 2));
}

}  // namespace locationblocker
