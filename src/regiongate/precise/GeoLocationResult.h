/*
 * Carries one verification's outcome from the consensus or a fallback through blocking, cache and
 * listeners. A failure made by CreateFailureResult fills only ip, errorMessage and timestamp; the
 * rest keeps the defaults below.
 */
#pragma once
// The outcome of one verification.
#include <string>
#include <vector>

#include "engine/json/JsonFields.h"
#include "regiongate/common/GeoTime.h"
#include "regiongate/precise/APIDetail.h"

namespace precise {

using regiongate::DateTime;

struct GeoLocationResult {
    bool success = false;
    std::string ip;
    std::string originalCity;
    std::string normalizedCity;
    std::string province;
    std::string country;
    std::string countryCode;
    std::string timezone;
    std::string isp;
    float latitude = 0;
    float longitude = 0;
    // From 0 to 1 when it comes from the consensus; fallbacks to an older result scale it down.
    float confidence = 0;
    std::string dataSource;  // "MultiAPI" or "IPInference"
    bool isConsensusReached = false;
    // Answers in the winning group, not the number of providers asked.
    int consensusCount = 0;
    bool isBlocked = false;
    bool accessAllowed = false;
    std::string blockedReason;
    std::string alternativeCity;
    DateTime timestamp = DateTime::min();
    std::vector<APIDetail> apiDetails;
    std::string errorMessage;
    std::string rawDataHash;
    // The cache is stored as JSON through this list, so a field left out of it would be lost on
    // reload.
    BW_JSON_FIELDS(success, ip, originalCity, normalizedCity, province, country, countryCode, timezone, isp, latitude,
                   longitude, confidence, dataSource, isConsensusReached, consensusCount, isBlocked, accessAllowed,
                   blockedReason, alternativeCity, timestamp, apiDetails, errorMessage, rawDataHash)
};

}  // namespace precise
