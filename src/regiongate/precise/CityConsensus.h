#pragma once
// One candidate city while the answers are counted.
#include <string>
#include <vector>

#include "regiongate/precise/APIDetail.h"

namespace precise {

struct CityConsensus {
    std::string city;  // normalised
    std::vector<APIDetail> apiDetails;
    float totalWeight = 0;
    float totalConfidence = 0;
};

}  // namespace precise
