/*
 * Brings the different spellings of a city to one name and tests that name against a block list.
 * IsCityInBlockList normalises the city through NormalizeCityName but compares the list entries as
 * they are written.
 */
#include "regiongate/precise/CityNames.h"

#include <algorithm>

#include "regiongate/common/CityRules.h"
#include "regiongate/common/PcreRegex.h"
#include "regiongate/common/Utf8Text.h"

namespace precise {
namespace utf8 = regiongate::utf8;
using regiongate::PcreRegex;

namespace {
// The comparison is exact and does not look at pinyin; Beijing is found because the default table
// repeats it among the aliases.
bool Knows(const CityMapping& mapping, std::string_view name) {
    return mapping.originalName == name || mapping.normalizedName == name ||
           std::find(mapping.aliases.begin(), mapping.aliases.end(), name) != mapping.aliases.end();
}

std::string WithoutWhiteSpace(std::string_view name) {
    static const PcreRegex kWhiteSpace("\\s+");
    // Text the matcher refuses (broken UTF-8) stays as it is; validation rejects it later.
    return kWhiteSpace.ReplaceAll(name, "").value_or(std::string(name));
}
}  // namespace

std::vector<std::string> DefaultBlockedCities() { return regiongate::DefaultBlockedCities(); }

std::vector<CityMapping> CreateDefaultCityMappings() {
    return {
        {"北京市", "北京", "Beijing", {"Beijing", "Peking"}, true},
        {"上海市", "上海", "Shanghai", {"Shanghai"}, true},
        {"广州市", "广州", "Guangzhou", {"Guangzhou", "Canton"}, true},
        {"深圳市", "深圳", "Shenzhen", {"Shenzhen"}, true},
    };
}

std::string NormalizeCityName(std::string_view cityName, const std::vector<CityMapping>& mappings) {
    if (cityName.empty()) return std::string(cityName);
    std::string_view name = regiongate::WithoutCitySuffix(utf8::Trim(cityName));
    // Table order decides when several mappings know a name. White space is removed only after
    // this lookup, so an alias with an inner space can still match.
    for (const auto& mapping : mappings)
        if (Knows(mapping, name)) return mapping.normalizedName;
    return WithoutWhiteSpace(name);
}

bool IsCityInBlockList(std::string_view cityName, const std::vector<std::string>& blockedCities,
                       const std::vector<CityMapping>& mappings) {
    if (cityName.empty()) return false;
    std::string name = NormalizeCityName(cityName, mappings);
    if (std::find(blockedCities.begin(), blockedCities.end(), name) != blockedCities.end()) return true;
    // Containment works both ways: the entry 北京 blocks 北京朝阳, and the entry 北京市 blocks the
    // normalised 北京. Empty entries must be skipped, since find locates empty text in every name.
    return std::any_of(blockedCities.begin(), blockedCities.end(), [&](const std::string& entry) {
        return !entry.empty() && (name.find(entry) != std::string::npos || entry.find(name) != std::string::npos);
    });
}

}  // namespace precise
