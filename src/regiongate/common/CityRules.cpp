#include "regiongate/common/CityRules.h"

#include <array>

namespace regiongate {

const std::vector<std::string>& DefaultBlockedCities() {
    static const std::vector<std::string> cities = {"广州", "厦门", "北京", "西安", "深圳", "苏州", "长沙", "南京",
                                                    "东莞", "杭州", "重庆", "成都", "武汉", "福州", "上海"};
    return cities;
}

std::string_view WithoutCitySuffix(std::string_view name) {
    // Longest first: "特别行政区" also ends in "区" and must lose all five characters.
    static constexpr std::array<std::string_view, 5> kSuffixes = {"特别行政区", "自治州", "市", "县", "区"};
    for (auto suffix : kSuffixes)
        if (name.ends_with(suffix)) return name.substr(0, name.size() - suffix.size());
    return name;
}

}  // namespace regiongate
