#include "regiongate/enhanced/AnswerPatterns.h"

#include "regiongate/common/PcreRegex.h"
#include "regiongate/common/TextRules.h"

namespace enhanced {
namespace {

std::string QuotedKey(std::string_view key) { return "\"" + regiongate::PcreRegex::Escape(key) + "\"\\s*:\\s*"; }

std::optional<std::string> FirstGroup(const std::string& pattern, std::string_view json) {
    auto groups = regiongate::PcreRegex(pattern).Search(json);
    if (!groups || groups->size() < 2) return std::nullopt;
    // The service's text is logged and stored from here on: it must not be able to forge lines.
    return regiongate::text::EscapeControls((*groups)[1]);
}

}  // namespace

std::optional<std::string> FindStringMember(std::string_view json, std::string_view key) {
    return FirstGroup(QuotedKey(key) + "\"([^\"]+)\"", json);
}

std::optional<std::string> FindNumberMember(std::string_view json, std::string_view key, bool mayBeQuoted) {
    std::string quote = mayBeQuoted ? "\"?" : "";
    return FirstGroup(QuotedKey(key) + quote + "([0-9.\\-]+)" + quote, json);
}

}  // namespace enhanced
