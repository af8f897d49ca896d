#pragma once
// One entry of the city-name normalisation table.
#include <string>
#include <vector>

#include "engine/json/JsonFields.h"

namespace precise {

struct CityMapping {
    std::string originalName;
    std::string normalizedName;
    std::string pinyin;
    std::vector<std::string> aliases;
    bool isMajorCity = false;
    BW_JSON_FIELDS(originalName, normalizedName, pinyin, aliases, isMajorCity)
};

}  // namespace precise
