/*
 * Holds one provider's request tallies as a plain record with a JSON form; the counts begin at
 * zero and DateTime::min() stands for a success that has not happened yet.
 */
#pragma once
// Request counts of one provider across verifications.
#include <string>

#include "engine/json/JsonFields.h"
#include "regiongate/common/GeoTime.h"

namespace precise {

using regiongate::DateTime;

struct APIStats {
    std::string apiName;
    int totalRequests = 0;
    int successfulRequests = 0;
    int failedRequests = 0;
    float averageResponseTime = 0;
    DateTime lastSuccessfulRequest = DateTime::min();
    float successRate = 0;
    BW_JSON_FIELDS(apiName, totalRequests, successfulRequests, failedRequests, averageResponseTime,
                   lastSuccessfulRequest, successRate)
};

}  // namespace precise
