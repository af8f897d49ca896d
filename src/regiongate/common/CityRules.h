#pragma once
// City-name rules more than one validator keeps.
#include <string>
#include <string_view>
#include <vector>

namespace regiongate {

// The fifteen cities a new validator blocks, in order.
const std::vector<std::string>& DefaultBlockedCities();
// The name without one administrative suffix (特别行政区, 自治州, 市, 县, 区, tried in that order).
std::string_view WithoutCitySuffix(std::string_view name);

}  // namespace regiongate
