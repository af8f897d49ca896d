#pragma once
// The last steps of a verification's result: the block decision, the name shown instead
// of a blocked city, and the guess from the address when no provider answered.
#include <optional>
#include <string>
#include <vector>

#include "regiongate/common/GeoTime.h"
#include "regiongate/precise/CityMapping.h"
#include "regiongate/precise/GeoLocationResult.h"

namespace precise {

using regiongate::DateTime;

// For a successful result: isBlocked / accessAllowed from the block list; a blocked one
// gets its reason, an alternative city and half its confidence.
void ApplyBlockingLogic(GeoLocationResult& result, const std::vector<std::string>& blockedCities,
                        const std::vector<CityMapping>& mappings);
// One of "其他地区", "未指定", "保密地区" at random.
std::string GetAlternativeCity(const std::string& blockedCity);
// A four-part address whose first part is 1 to 126 is guessed to be in 北京 with
// confidence 0.1; anything else gives no result.
std::optional<GeoLocationResult> InferLocationFromIP(const std::string& ip, DateTime now);

}  // namespace precise
