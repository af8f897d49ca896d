#pragma once
// The weighted vote of the Compat2019 validator over the valid answers of one verification.
#include <functional>
#include <string>
#include <vector>

#include "regiongate/compat2019/CityVote.h"
#include "regiongate/compat2019/VerificationDetail.h"

namespace compat2019 {

// Votes per normalised city in order of first arrival; each answer counts the weight of its
// source and adds confidence x weight.
std::vector<CityVote> TallyVotes(const std::vector<VerificationDetail>& details,
                                 const std::function<int(const std::string& source)>& weightOf);
// totalConfidence / count, or 0 for a vote without weight.
float AverageConfidence(const CityVote& vote);
// The largest count; among equal counts the strictly larger average; else the first tallied.
// nullptr when there are no votes.
const CityVote* ChooseLeadingVote(const std::vector<CityVote>& votes);
// The answer with the highest confidence (the first on ties, never one with confidence 0);
// nullptr when there is none.
const VerificationDetail* BestSingleDetail(const std::vector<VerificationDetail>& details);

}  // namespace compat2019
