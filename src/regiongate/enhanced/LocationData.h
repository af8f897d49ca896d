#pragma once
// One lookup of the enhanced IP service; text fields are absent when the answer lacked them.
#include <optional>
#include <string>

namespace enhanced {

struct LocationData {
    std::optional<std::string> ip;
    std::optional<std::string> city;  // the city as displayed (a blocked one may be replaced)
    std::optional<std::string> province;
    std::optional<std::string> country;
    float latitude = 0;
    float longitude = 0;
    std::optional<std::string> timezone;
    std::optional<std::string> isp;
    bool isBlocked = false;
    std::string displayText;
    std::optional<std::string> originalCity;
    std::optional<std::string> originalProvince;
};

}  // namespace enhanced
