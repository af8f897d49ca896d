#pragma once
// Verification counters, kept across runs (per-provider figures only within a run).
#include <map>
#include <string>

#include "engine/json/JsonFields.h"
#include "regiongate/common/GeoTime.h"
#include "regiongate/precise/APIStats.h"

namespace precise {

using regiongate::DateTime;

struct VerificationStatistics {
    int totalVerifications = 0;
    int successfulVerifications = 0;
    int blockedVerifications = 0;
    int consensusReached = 0;
    std::map<std::string, APIStats> apiStats;  // not stored: empty after a load
    DateTime firstVerification = DateTime::min();
    DateTime lastVerification = DateTime::min();
    float averageConfidence = 0;
    float averageResponseTime = 0;
    BW_JSON_FIELDS(totalVerifications, successfulVerifications, blockedVerifications, consensusReached, apiStats,
                   firstVerification, lastVerification, averageConfidence, averageResponseTime)
};

}  // namespace precise
