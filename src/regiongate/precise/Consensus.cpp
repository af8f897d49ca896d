/*
 * Turns the providers' answers into one result. AnalyzeAndReachConsensus groups the answers by
 * city, lets BestGroup pick one group and hands it to CreateConsensusResult; with no answers or no
 * pick, CreateFailureResult makes the result instead. The functions keep no state: weights,
 * mappings, the required count and the time all come in as arguments.
 */
#include "regiongate/precise/Consensus.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "regiongate/precise/CityNames.h"

namespace precise {
using regiongate::LocalTicks;

namespace {
// Equal within a millionth of the larger magnitude, as the scores are float sums.
bool Approximately(float a, float b) {
    // The floor of eight smallest denormals keeps the tolerance above zero, so two scores of 0
    // still pass the strict comparison below.
    float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
    return std::fabs(b - a) < tolerance;
}

// Groups stand in the order in which their city first appears; BestGroup falls back on that order
// for full ties.
std::vector<CityConsensus> GroupByCity(const std::vector<APIDetail>& answers, const ConsensusRules& rules) {
    std::vector<CityConsensus> groups;
    for (const auto& answer : answers) {
        std::string city = NormalizeCityName(answer.city, rules.mappings);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const CityConsensus& g) { return g.city == city; });
        // insert may move the whole vector, so the iterator is taken from its return value.
        if (it == groups.end()) it = groups.insert(groups.end(), CityConsensus{city, {}, 0, 0});
        it->apiDetails.push_back(answer);
        it->totalWeight += GetAPIWeight(rules.providers, answer.apiName);
        it->totalConfidence += answer.confidence;
    }
    return groups;
}

float MeanConfidence(const CityConsensus& group) {
    return group.totalConfidence / static_cast<float>(group.apiDetails.size());
}

// The score favours agreement: two answers of weight 1 at 0.8 give 2 * 0.8 = 1.6 and beat a single
// one at 0.95. On equal scores the higher mean wins, and if that is equal too the earlier group
// stays. Null for an empty list, and when every score and mean is 0. The pointer leads into
// `groups`, which must outlive it.
const CityConsensus* BestGroup(const std::vector<CityConsensus>& groups) {
    const CityConsensus* best = nullptr;
    float bestScore = 0, bestMean = 0;
    for (const auto& group : groups) {
        float mean = MeanConfidence(group);
        float score = group.totalWeight * mean;
        if (score > bestScore || (Approximately(score, bestScore) && mean > bestMean)) {
            best = &group;
            bestScore = score;
            bestMean = mean;
        }
    }
    return best;
}

// FNV-1a, with the multiplication wrapping modulo 2^32. Bytes are read as unsigned, so UTF-8 bytes
// above 127 are not sign-extended before the xor.
uint32_t Fnv1a(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}
}  // namespace

GeoLocationResult AnalyzeAndReachConsensus(const std::vector<APIDetail>& apiResults, const std::string& ip,
                                           const ConsensusRules& rules, DateTime now) {
    if (apiResults.empty()) return CreateFailureResult("没有有效的API结果", ip, now);
    auto groups = GroupByCity(apiResults, rules);
    const CityConsensus* best = BestGroup(groups);
    if (!best) return CreateFailureResult("无法确定城市", ip, now);
    // Too few agreeing answers do not fail the verification: the result still succeeds, only
    // without the flag and the boost.
    bool reached = static_cast<int>(best->apiDetails.size()) >= rules.requiredConsensus;
    return CreateConsensusResult(*best, ip, reached, rules.consensusConfidenceBoost, now);
}

float GetAPIWeight(const std::vector<APIProvider>& providers, std::string_view apiName) {
    auto it = std::find_if(providers.begin(), providers.end(), [&](const APIProvider& p) { return p.name == apiName; });
    return it == providers.end() ? 1.0f : it->weight;
}

// Needs a group with at least one answer, both for front() and for the mean. The place names come
// from the first answer of the group, the confidence from all of them.
GeoLocationResult CreateConsensusResult(const CityConsensus& group, const std::string& ip, bool isConsensusReached,
                                        float consensusConfidenceBoost, DateTime now) {
    const APIDetail& first = group.apiDetails.front();
    GeoLocationResult result;
    result.success = true;
    result.ip = ip;
    result.originalCity = first.city;
    result.normalizedCity = group.city;
    result.province = first.province;
    result.country = first.country;
    float boost = isConsensusReached ? 1 + consensusConfidenceBoost : 1;
    // A mean of 0.9 with a boost of 0.2 gives 1.08 and is cut to 1.
    result.confidence = std::clamp(MeanConfidence(group) * boost, 0.0f, 1.0f);
    result.isConsensusReached = isConsensusReached;
    result.dataSource = "MultiAPI";
    result.consensusCount = static_cast<int>(group.apiDetails.size());
    result.apiDetails = group.apiDetails;
    result.timestamp = now;
    result.rawDataHash = CalculateDataHash(group.apiDetails);
    return result;
}

GeoLocationResult CreateFailureResult(const std::string& error, const std::string& ip, DateTime now) {
    GeoLocationResult result;
    result.success = false;
    result.ip = ip;
    result.errorMessage = error;
    result.timestamp = now;
    return result;
}

// Answers are hashed in list order, so the same answers arriving in another order give a different
// hash.
std::string CalculateDataHash(const std::vector<APIDetail>& details) {
    std::string text;
    for (const auto& d : details) text += d.apiName + d.city + std::to_string(LocalTicks(d.timestamp));
    return fmt::format("{:08X}", Fnv1a(text));
}

}  // namespace precise
