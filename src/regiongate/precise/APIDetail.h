#pragma once
// One provider's answer to one verification.
#include <string>

#include "engine/json/JsonFields.h"
#include "regiongate/common/GeoTime.h"

namespace precise {

using regiongate::DateTime;

struct APIDetail {
    std::string apiName;
    std::string city;
    std::string province;
    std::string country;
    std::string ip;
    float confidence = 0;
    bool isValid = false;
    std::string status;   // "Success", "RequestError" or "ParseError"
    std::string rawData;  // the answer body
    float responseTime = 0;
    DateTime timestamp = DateTime::min();
    std::string error;
    BW_JSON_FIELDS(apiName, city, province, country, ip, confidence, isValid, status, rawData, responseTime, timestamp,
                   error)
};

}  // namespace precise
