/*
 * Groups the answers by normalised city, sums their weights, and picks a winner from the sums; a
 * separate function picks the strongest single answer for when the vote is too weak. The chosen
 * items are returned as pointers into the caller's vectors, so those must stay alive and unchanged
 * while the pointers are used.
 */
#include "regiongate/compat2019/CityVoting.h"

#include <algorithm>

#include "regiongate/compat2019/CityNames.h"

namespace compat2019 {

std::vector<CityVote> TallyVotes(const std::vector<VerificationDetail>& details,
                                 const std::function<int(const std::string& source)>& weightOf) {
    std::vector<CityVote> votes;
    for (const auto& detail : details) {
        std::string city = NormalizeCityName(detail.city);
        auto it = std::find_if(votes.begin(), votes.end(), [&](const CityVote& v) { return v.city == city; });
        if (it == votes.end()) {
            // Growing the vector may move its elements, so the iterator is taken anew from
            // emplace.
            it = votes.emplace(votes.end());
            it->city = city;
        }
        int weight = weightOf(detail.source);
        it->count += weight;
        // Weighting here makes the later average a weighted one: 0.85 at weight 3 and 0.8 at
        // weight 2 add up to 4.15 over 5, or 0.83.
        it->totalConfidence += detail.confidence * static_cast<float>(weight);
        it->sources.push_back(detail.source);
        it->details.push_back(detail);
    }
    return votes;
}

float AverageConfidence(const CityVote& vote) {
    return vote.count == 0 ? 0 : vote.totalConfidence / static_cast<float>(vote.count);
}

const CityVote* ChooseLeadingVote(const std::vector<CityVote>& votes) {
    const CityVote* best = nullptr;
    for (const auto& vote : votes) {
        bool better = !best || vote.count > best->count ||
                      (vote.count == best->count && AverageConfidence(vote) > AverageConfidence(*best));
        if (better) best = &vote;
    }
    return best;
}

const VerificationDetail* BestSingleDetail(const std::vector<VerificationDetail>& details) {
    const VerificationDetail* best = nullptr;
    float bestConfidence = 0;
    for (const auto& detail : details) {
        // Starting from 0 with a strict test skips answers without confidence and keeps the
        // earliest on a tie.
        if (detail.confidence <= bestConfidence) continue;
        best = &detail;
        bestConfidence = detail.confidence;
    }
    return best;
}

}  // namespace compat2019
