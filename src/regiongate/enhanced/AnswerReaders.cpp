/*
 * Maps the answers of different services onto one set of cache keys. Two readers run a fixed table
 * of members through ReadMembers, while the generic one tries several spellings per key. All of
 * them store through the same trimming step and return an empty map when nothing matches.
 */
#include "regiongate/enhanced/AnswerReaders.h"

#include <optional>
#include <vector>

#include "regiongate/common/TextRules.h"
#include "regiongate/enhanced/AnswerPatterns.h"

namespace enhanced {
namespace {

// Picks the pattern: a quoted string, a bare number, or a number with or without quotes.
enum class Kind { String, Number, MaybeQuotedNumber };

// One cache key and the answer member that fills it.
struct Member {
    const char* cacheKey;
    const char* jsonKey;
    Kind kind = Kind::String;
};

std::optional<std::string> Find(std::string_view json, const Member& m) {
    if (m.kind == Kind::String) return FindStringMember(json, m.jsonKey);
    return FindNumberMember(json, m.jsonKey, m.kind == Kind::MaybeQuotedNumber);
}

// A value made up only of spaces still matches the pattern and is stored as an empty string.
void Store(LocationFields& out, const std::string& key, const std::string& value) {
    out[key] = std::string(regiongate::text::Trim(value));
}

// A member that is not found adds no key, so a reader's caller has to expect gaps.
LocationFields ReadMembers(std::string_view json, const std::vector<Member>& members) {
    LocationFields out;
    for (const auto& m : members)
        if (auto value = Find(json, m)) Store(out, m.cacheKey, *value);
    return out;
}

}  // namespace

LocationFields ReadIPAPICom(std::string_view json) {
    // Look-ups include the quotes around the key, so "country" does not match "countryCode", and
    // the order of rows does not matter.
    static const std::vector<Member> members = {
        {"ip", "query"},         {"city", "city"},
        {"region", "regionName"}, {"country", "country"},
        {"countryCode", "countryCode"}, {"latitude", "lat", Kind::Number},
        {"longitude", "lon", Kind::Number}, {"timezone", "timezone"},
        {"isp", "isp"},
    };
    return ReadMembers(json, members);
}

LocationFields ReadIPAPICo(std::string_view json) {
    // Both 31.2 and "31.2" are read as 31.2 for the coordinates. This table fills no countryCode.
    static const std::vector<Member> members = {
        {"ip", "ip"},
        {"city", "city"},
        {"region", "region"},
        {"country", "country_name"},
        {"latitude", "latitude", Kind::MaybeQuotedNumber},
        {"longitude", "longitude", Kind::MaybeQuotedNumber},
        {"timezone", "timezone"},
        {"isp", "org"},
    };
    return ReadMembers(json, members);
}

LocationFields ReadGenericIP(std::string_view json) {
    struct Candidates {
        const char* cacheKey;
        std::vector<const char*> jsonKeys;  // the first that matches wins
    };
    // The order of spellings decides, not their place in the answer: with both "province" and
    // "region" present, "region" is used.
    static const std::vector<Candidates> fields = {
        {"city", {"city", "City"}},
        {"region", {"region", "Region", "province", "Province"}},
        {"country", {"country", "Country"}},
        {"ip", {"ip", "IP", "query"}},
    };
    LocationFields out;
    for (const auto& f : fields) {
        for (const char* key : f.jsonKeys) {
            if (auto value = FindStringMember(json, key)) {
                Store(out, f.cacheKey, *value);
                // Without this stop a later spelling would overwrite the preferred one.
                break;
            }
        }
    }
    return out;
}

}  // namespace enhanced
