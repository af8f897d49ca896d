#pragma once
// One service's answer as the Compat2019 validator read it.
#include <string>

namespace compat2019 {

struct VerificationDetail {
    std::string source;  // the service's display name
    std::string city;
    std::string province;
    std::string country;
    std::string ip;
    float confidence = 0;  // 0 to 1
    bool isConsistent = false;  // never set
    std::string rawData;  // the first 200 characters of the answer, then "..." when longer
    bool isValid = false;
    std::string error;
};

}  // namespace compat2019
