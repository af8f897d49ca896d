#pragma once
// Updating the verification statistics.
#include <string>

#include "regiongate/common/GeoTime.h"
#include "regiongate/precise/VerificationStatistics.h"

namespace precise {

using regiongate::DateTime;

// One request of a provider: counts, the running mean of successful response times and
// the success rate.
void UpdateAPIStatistics(VerificationStatistics& statistics, const std::string& apiName, bool success,
                         float responseTime, DateTime now);
// Stamps lastVerification once some verification has succeeded.
void UpdateStatisticsSummary(VerificationStatistics& statistics, DateTime now);

}  // namespace precise
