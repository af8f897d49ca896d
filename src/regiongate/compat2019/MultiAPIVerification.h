#pragma once
// The outcome of a Compat2019 verification; its JSON form is the cached one.
#include <string>
#include <vector>

#include "engine/json/JsonFields.h"

namespace compat2019 {

struct MultiAPIVerification {
    bool success = false;
    std::string ip;
    std::string city;
    std::string province;
    std::string country;
    float confidence = 0;
    std::vector<std::string> sources;
    int voteCount = 0;
    bool consensusReached = false;
    bool isBlocked = false;
    bool accessAllowed = false;
    std::string blockedReason;
    std::string timestamp;  // local time, "yyyy-MM-dd HH:mm:ss"
    std::string error;
    BW_JSON_FIELDS(success, ip, city, province, country, confidence, sources, voteCount, consensusReached, isBlocked,
                   accessAllowed, blockedReason, timestamp, error)
};

}  // namespace compat2019
