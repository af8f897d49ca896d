/*
 * Finishes a result by testing its city against the block list, and builds a weak guess from the
 * address alone. ApplyBlockingLogic edits the result in place and takes its replacement name from
 * GetAlternativeCity, while InferLocationFromIP creates a new result or none.
 */
#include "regiongate/precise/ResultRules.h"

#include <array>
#include <charconv>
#include <chrono>
#include <random>
#include <string_view>

#include "regiongate/precise/CityNames.h"

namespace precise {
namespace {
// Keeps empty parts, so "1..2" gives three, and text without the separator comes back as one part.
// The parts are views into text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

bool IsIntegerBetween(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12a", an empty part and a value too large for int all
    // fail.
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}
}  // namespace

void ApplyBlockingLogic(GeoLocationResult& result, const std::vector<std::string>& blockedCities,
                        const std::vector<CityMapping>& mappings) {
    // A failed result is left untouched, including its block flags.
    if (!result.success) return;
    result.isBlocked = IsCityInBlockList(result.normalizedCity, blockedCities, mappings);
    result.accessAllowed = !result.isBlocked;
    if (!result.isBlocked) return;
    result.blockedReason = "城市 " + result.normalizedCity + " 在屏蔽列表中";
    result.alternativeCity = GetAlternativeCity(result.normalizedCity);
    // Halves on each call, 0.8 to 0.4 and then to 0.2, so apply this once per result.
    result.confidence *= 0.5f;
}

std::string GetAlternativeCity(const std::string&) {
    static constexpr std::array<const char*, 3> kNames = {"其他地区", "未指定", "保密地区"};
    // Seeded from the clock on each call and independent of the city passed in, so the same city
    // can get different names.
    std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return kNames[std::uniform_int_distribution<size_t>(0, kNames.size() - 1)(random)];
}

std::optional<GeoLocationResult> InferLocationFromIP(const std::string& ip, DateTime now) {
    auto parts = Split(ip, '.');
    if (parts.size() != 4 || !IsIntegerBetween(parts[0], 1, 126)) return std::nullopt;
    GeoLocationResult result;
    result.success = true;
    result.ip = ip;
    result.normalizedCity = "北京";
    result.province = "北京";
    result.country = "中国";
    result.confidence = 0.1f;
    result.isConsensusReached = false;
    result.dataSource = "IPInference";
    result.timestamp = now;
    return result;
}

}  // namespace precise
