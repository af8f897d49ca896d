#pragma once
// Counting the providers' answers: group them by normalised city, score each group by
// total weight times mean confidence, and make the result of the best group.
#include <string>
#include <string_view>
#include <vector>

#include "regiongate/common/GeoTime.h"
#include "regiongate/precise/APIDetail.h"
#include "regiongate/precise/APIProvider.h"
#include "regiongate/precise/CityConsensus.h"
#include "regiongate/precise/CityMapping.h"
#include "regiongate/precise/GeoLocationResult.h"

namespace precise {

using regiongate::DateTime;

struct ConsensusRules {
    const std::vector<APIProvider>& providers;  // for the weights
    const std::vector<CityMapping>& mappings;
    int requiredConsensus;
    float consensusConfidenceBoost;
};

GeoLocationResult AnalyzeAndReachConsensus(const std::vector<APIDetail>& apiResults, const std::string& ip,
                                           const ConsensusRules& rules, DateTime now);
// The weight of the first provider of that name; 1 when there is none.
float GetAPIWeight(const std::vector<APIProvider>& providers, std::string_view apiName);
GeoLocationResult CreateConsensusResult(const CityConsensus& group, const std::string& ip, bool isConsensusReached,
                                        float consensusConfidenceBoost, DateTime now);
GeoLocationResult CreateFailureResult(const std::string& error, const std::string& ip, DateTime now);
// Eight upper-case hex digits of a 32-bit hash over the answers' names, cities and times.
std::string CalculateDataHash(const std::vector<APIDetail>& details);

}  // namespace precise
