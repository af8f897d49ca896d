#pragma once
// The tally of one city in a Compat2019 verification.
#include <string>
#include <vector>

#include "regiongate/compat2019/VerificationDetail.h"

namespace compat2019 {

struct CityVote {
    std::string city;
    int count = 0;               // summed weights
    float totalConfidence = 0;   // summed confidence x weight
    std::vector<std::string> sources;
    std::vector<VerificationDetail> details;
};

}  // namespace compat2019
