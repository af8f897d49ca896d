#pragma once
// One web service the Compat2019 validator asks.
#include <string>

namespace compat2019 {

struct APIConfig {
    std::string name;  // display name; also the key of the service's weight
    std::string url;
    bool requiresKey = false;  // not used by the requests
    std::string apiKey;        // not used by the requests
    bool isActive = true;
    int weight = 1;   // votes one answer counts
    int timeout = 5;  // seconds
    std::string parserType;
};

}  // namespace compat2019
