#pragma once
// One entry of the result cache, keyed by the verified address.
#include <string>

#include "engine/json/JsonFields.h"
#include "regiongate/common/GeoTime.h"
#include "regiongate/precise/GeoLocationResult.h"

namespace precise {

using regiongate::DateTime;

struct ValidationCache {
    std::string ip;
    GeoLocationResult result;
    DateTime cachedTime = DateTime::min();
    float cacheDurationHours = 0;
    int hitCount = 0;
    BW_JSON_FIELDS(ip, result, cachedTime, cacheDurationHours, hitCount)
};

}  // namespace precise
