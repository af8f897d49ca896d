/*
 * Folds single request outcomes into per-provider counters and running figures held by the
 * caller's statistics.
 */
#include "regiongate/precise/StatisticsRules.h"

namespace precise {

void UpdateAPIStatistics(VerificationStatistics& statistics, const std::string& apiName, bool success,
                         float responseTime, DateTime now) {
    // The first request under a name creates its entry.
    APIStats& stats = statistics.apiStats[apiName];
    stats.apiName = apiName;
    stats.totalRequests += 1;
    if (success) {
        stats.successfulRequests += 1;
        stats.lastSuccessfulRequest = now;
        // The count already includes this request, so n is at least 1 and the old mean weighs n -
        // 1. A mean of 2 s over three successes and a new time of 4 s give (2 * 3 + 4) / 4 = 2.5
        // s. Failures leave the mean alone.
        float n = static_cast<float>(stats.successfulRequests);
        stats.averageResponseTime = (stats.averageResponseTime * (n - 1) + responseTime) / n;
    } else {
        stats.failedRequests += 1;
    }
    stats.successRate = stats.totalRequests > 0
                            ? static_cast<float>(stats.successfulRequests) / static_cast<float>(stats.totalRequests)
                            : 0;
}

void UpdateStatisticsSummary(VerificationStatistics& statistics, DateTime now) {
    if (statistics.successfulVerifications > 0) statistics.lastVerification = now;
}

}  // namespace precise
