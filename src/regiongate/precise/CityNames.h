#pragma once
// City names of the precise validator: normalisation through the mapping table and the
// block-list rule (exact, or either name containing the other).
#include <string>
#include <string_view>
#include <vector>

#include "regiongate/precise/CityMapping.h"

namespace precise {

// The fifteen blocked cities of a new validator, in order.
std::vector<std::string> DefaultBlockedCities();
// The four mappings added when the table is empty after loading.
std::vector<CityMapping> CreateDefaultCityMappings();

// Trimmed, one administrative suffix removed, then the first mapping that knows the name
// (original, normalised or alias) gives its normalised name; otherwise the name without
// white space. Empty text is returned unchanged.
std::string NormalizeCityName(std::string_view cityName, const std::vector<CityMapping>& mappings);

// Whether the normalised name equals, contains or is contained in a block-list entry.
// Empty names are never blocked; empty entries match nothing.
bool IsCityInBlockList(std::string_view cityName, const std::vector<std::string>& blockedCities,
                       const std::vector<CityMapping>& mappings);

}  // namespace precise
