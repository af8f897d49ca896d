#pragma once
// One provider's answer as the location blocker reads it.
#include <optional>
#include <string>

namespace locationblocker {

struct LocationData {
    std::string apiName;
    std::optional<std::string> city;  // each absent when the answer lacks it
    std::optional<std::string> region;
    std::optional<std::string> country;
    std::optional<std::string> countryCode;
    std::optional<std::string> ip;
    bool isBlocked = false;
    float responseTime = 0;  // seconds from the start of the provider's attempts
    std::string rawResponse;
};

}  // namespace locationblocker
