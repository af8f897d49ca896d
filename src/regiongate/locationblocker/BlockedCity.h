#pragma once
// A city whose users the location blocker blocks, with its other spellings.
#include <string>
#include <vector>

namespace locationblocker {

struct BlockedCity {
    std::string chineseName;
    std::vector<std::string> alternativeNames;
};

// The fifteen cities with their alias lists, in table order.
std::vector<BlockedCity> DefaultBlockedCities();

}  // namespace locationblocker
