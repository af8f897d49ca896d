/*
 * Brings city names from different services to one spelling, so that they can be compared as plain
 * strings in the vote and against the block list.
 */
#include "regiongate/compat2019/CityNames.h"

#include <algorithm>
#include <array>
#include <utility>

#include "regiongate/common/TextRules.h"
#include "regiongate/common/Utf8Text.h"

namespace compat2019 {
namespace text = regiongate::text;

std::string NormalizeCityName(std::string_view city) {
    std::string out(city);
    // Removed wherever they occur, not just at the end: "北京市" becomes "北京" and "New York" becomes
    // "NewYork". The Trim afterwards takes off other white space, such as tabs, at the ends.
    for (std::string_view removed : {"市", "县", "区", " "}) out = text::ReplaceAll(out, removed, "");
    return std::string(text::Trim(out));
}

bool ContainsChinese(std::string_view s) { return regiongate::utf8::ContainsChinese(s); }

std::string TranslateToChinese(std::string_view english) {
    using Entry = std::pair<std::string_view, std::string_view>;
    static constexpr std::array<Entry, 18> kTable = {{
        {"Beijing", "北京"},   {"Shanghai", "上海"}, {"Guangzhou", "广州"}, {"Shenzhen", "深圳"},
        {"Hangzhou", "杭州"},  {"Chengdu", "成都"},  {"Chongqing", "重庆"}, {"Wuhan", "武汉"},
        {"Nanjing", "南京"},   {"Xi'an", "西安"},    {"Xian", "西安"},      {"Suzhou", "苏州"},
        {"Changsha", "长沙"},  {"Xiamen", "厦门"},   {"Dongguan", "东莞"},  {"Fuzhou", "福州"},
        {"China", "中国"},     {"United States", "美国"},
    }};
    auto exact = std::find_if(kTable.begin(), kTable.end(), [&](const Entry& e) { return e.first == english; });
    if (exact != kTable.end()) return std::string(exact->second);
    // Reached only without an exact match. The first key in table order wins, so the cities must
    // stay ahead of the countries: "Shenzhen, China" gives "深圳" and not "中国".
    auto inside = std::find_if(kTable.begin(), kTable.end(),
                               [&](const Entry& e) { return english.find(e.first) != std::string_view::npos; });
    return std::string(inside != kTable.end() ? inside->second : english);
}

}  // namespace compat2019
