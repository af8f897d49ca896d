#pragma once
// One geolocation provider of the enhanced IP service.
#include <string>

namespace enhanced {

struct APIProvider {
    std::string name;  // also picks the answer reader and the extra header
    std::string url;
    bool requiresKey = false;
    std::string key;  // sent as the "key" query parameter when required; never logged
    bool isActive = true;
};

}  // namespace enhanced
