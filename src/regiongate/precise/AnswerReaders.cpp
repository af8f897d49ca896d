/*
 * Turns the text of a provider's answer into an APIDetail by searching for single keys with
 * regular expressions, without building a JSON tree. ParseAPIResponse picks a reader by the
 * provider's responseParser; the reader passes its key names and a fixed confidence to ReadLayout,
 * which extracts the fields, translates the city for some layouts and ends in ValidateAPIDetail.
 * The returned bool is the verdict: on false the record may be partly filled, and error holds the
 * reason.
 */
#include "regiongate/precise/AnswerReaders.h"

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <utility>

#include "regiongate/common/PcreRegex.h"
#include "regiongate/common/TextRules.h"
#include "regiongate/common/Utf8Text.h"
#include "regiongate/precise/CityNames.h"

namespace precise {
namespace utf8 = regiongate::utf8;
using regiongate::PcreRegex;

namespace {

// The two member patterns of one key, compiled once per key.
struct KeyPatterns {
    PcreRegex quoted;
    PcreRegex literal;
};

// References handed out stay valid while the cache grows, because std::map does not move its
// nodes. The opening quote is part of the pattern head, so the key ip is not found inside "zip".
const KeyPatterns& PatternsFor(std::string_view key) {
    static std::map<std::string, KeyPatterns, std::less<>> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const std::string head = "\"" + PcreRegex::Escape(key) + "\"\\s*:\\s*";
    KeyPatterns patterns{PcreRegex(head + "\"([^\"]+)\"", true), PcreRegex(head + "([^,}]+)", true)};
    return cache.emplace(std::string(key), std::move(patterns)).first->second;
}

// The value of the first of the keys that is present.
std::string FirstValue(std::string_view json, const std::vector<std::string_view>& keys) {
    // A key whose value is "" counts as present and ends the search; a later name is tried only
    // when ExtractJSONValue reports the earlier ones absent.
    for (auto key : keys)
        if (auto value = ExtractJSONValue(json, key)) return *value;
    return {};
}

struct Layout {
    std::vector<std::string_view> city, province, country, ip;
    float confidence;
};

bool ReadLayout(std::string_view json, APIDetail& result, const Layout& layout, bool translateCity,
                const std::vector<CityMapping>& mappings) {
    result.city = FirstValue(json, layout.city);
    result.province = FirstValue(json, layout.province);
    result.country = FirstValue(json, layout.country);
    result.ip = FirstValue(json, layout.ip);
    // Translation must precede validation: the apostrophe in Xi'an would fail IsValidCityName, and
    // Wuhan has no default mapping, so they become 西安 and 武汉 first. A city that already holds
    // Chinese characters is left alone.
    if (translateCity && !result.city.empty() && !ContainsChineseCharacters(result.city))
        result.city = TranslateCityToChinese(result.city);
    result.confidence = layout.confidence;
    return ValidateAPIDetail(result, mappings);
}

bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The length test comes first so that std::equal cannot read past the end of b. Only A to Z
    // are folded; other bytes must be identical.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

using Reader = bool (*)(std::string_view, APIDetail&, const std::vector<CityMapping>&);

// Names are compared exactly, so an empty or unknown responseParser gets the generic reader, not
// an error.
Reader ReaderFor(std::string_view responseParser) {
    static const std::array<std::pair<std::string_view, Reader>, 5> kReaders = {{
        {"IP_API", ParseIPAPIResponse},
        {"IPAPI_CO", ParseIPAPICoResponse},
        {"IPINFO", ParseIPInfoResponse},
        {"FREE_IP_API", ParseFreeIPAPIResponse},
        {"IPGEOLOCATION", ParseIPGeolocationResponse},
    }};
    for (const auto& [name, reader] : kReaders)
        if (name == responseParser) return reader;
    return ParseGenericResponse;
}

// The value as the service wrote it.
std::optional<std::string> RawJSONValue(std::string_view json, std::string_view key) {
    const KeyPatterns& patterns = PatternsFor(key);
    // The quoted form goes first because the literal pattern also matches strings but stops at a
    // comma: "Wuhan, Hubei" would be cut after Wuhan.
    if (auto quoted = patterns.quoted.Search(json)) return (*quoted)[1];
    auto literal = patterns.literal.Search(json);
    if (!literal) return std::nullopt;
    std::string_view value = utf8::Trim((*literal)[1]);
    if (value.starts_with('"')) {
        // A lone quote starts a string the text never finishes.
        if (value.size() < 2) return std::nullopt;
        // The quoted pattern needs at least one character, so "" arrives here and gives empty
        // text, not an absent value.
        if (value.ends_with('"')) return std::string(value.substr(1, value.size() - 2));
    }
    // A JSON null names no value: "null" read as a city would be a wrong answer.
    if (value == "null") return std::nullopt;
    return std::string(value);
}

}  // namespace

std::optional<std::string> ExtractJSONValue(std::string_view json, std::string_view key) {
    auto value = RawJSONValue(json, key);
    // From here on the text is logged and stored: a service must not be able to forge lines.
    if (value) *value = regiongate::text::EscapeControls(*value);
    return value;
}

bool ParseIPAPIResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings) {
    // An absent status also compares unequal, so a body without one is rejected before the
    // location fields and confidence are filled.
    if (ExtractJSONValue(json, "status") != "success") {
        auto message = ExtractJSONValue(json, "message");
        result.error = message ? *message : "API返回失败状态";
        return false;
    }
    return ReadLayout(json, result, {{"city"}, {"regionName"}, {"country"}, {"query"}, 0.85f}, false, mappings);
}

bool ParseIPAPICoResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings) {
    return ReadLayout(json, result, {{"city"}, {"region"}, {"country_name"}, {"ip"}, 0.8f}, true, mappings);
}

bool ParseIPInfoResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings) {
    return ReadLayout(json, result, {{"city"}, {"region"}, {"country"}, {"ip"}, 0.75f}, true, mappings);
}

bool ParseFreeIPAPIResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings) {
    return ReadLayout(json, result, {{"cityName"}, {"regionName"}, {"countryName"}, {"ipAddress"}, 0.7f}, false,
                      mappings);
}

bool ParseIPGeolocationResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings) {
    return ReadLayout(json, result, {{"city"}, {"state_prov"}, {"country_name"}, {"ip"}, 0.9f}, false, mappings);
}

// Each list is in order of preference: a body with state but neither region nor province takes its
// province from state. The confidence is the lowest of the readers' values.
bool ParseGenericResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings) {
    return ReadLayout(json, result,
                      {{"city", "City", "cityName"},
                       {"region", "province", "state"},
                       {"country", "country_name", "countryName"},
                       {"ip", "query", "ipAddress"},
                       0.6f},
                      false, mappings);
}

bool ParseAPIResponse(const APIProvider& provider, std::string_view json, APIDetail& result,
                      const std::vector<CityMapping>& mappings, const LogSink& log) {
    try {
        return ReaderFor(provider.responseParser)(json, result, mappings);
    } catch (const std::exception& e) {
        // Fields the reader had set before the exception keep their values.
        result.error = std::string("解析异常: ") + e.what();
        log(provider.name + " 解析异常: " + e.what() + "\nJSON: " + regiongate::text::EscapeControls(utf8::Prefix(json, 200)),
            LogType::Error);
        return false;
    }
}

bool ValidateAPIDetail(APIDetail& detail, const std::vector<CityMapping>& mappings) {
    if (detail.city.empty()) {
        detail.error = "城市信息为空";
        return false;
    }
    // The checks judge the normalised name, which stays in the record even when it is rejected.
    // The limits count characters, not bytes: 北京 takes six bytes in UTF-8 but has length 2 and
    // passes.
    detail.city = NormalizeCityName(detail.city, mappings);
    size_t length = utf8::Length(detail.city);
    if (length < 2 || length > 20) {
        detail.error = "城市名长度异常: " + detail.city;
        return false;
    }
    if (!IsValidCityName(detail.city)) {
        detail.error = "城市名包含无效字符: " + detail.city;
        return false;
    }
    return true;
}

bool IsValidCityName(std::string_view cityName) {
    static const PcreRegex kCityName("^[\\p{L}\\p{N}\\s\\-·]+$");
    return !cityName.empty() && kCityName.Matches(cityName);
}

bool ContainsChineseCharacters(std::string_view text) { return utf8::ContainsChinese(text); }

std::string TranslateCityToChinese(std::string_view englishCity) {
    static const std::array<std::pair<std::string_view, std::string_view>, 20> kCities = {{
        {"Beijing", "北京"}, {"Shanghai", "上海"},  {"Guangzhou", "广州"}, {"Shenzhen", "深圳"}, {"Hangzhou", "杭州"},
        {"Chengdu", "成都"}, {"Chongqing", "重庆"}, {"Wuhan", "武汉"},     {"Nanjing", "南京"},  {"Xi'an", "西安"},
        {"Xian", "西安"},    {"Suzhou", "苏州"},    {"Changsha", "长沙"},  {"Xiamen", "厦门"},   {"Dongguan", "东莞"},
        {"Fuzhou", "福州"},  {"Tianjin", "天津"},   {"Ningbo", "宁波"},    {"Qingdao", "青岛"},  {"Dalian", "大连"},
    }};
    // The exact pass covers the whole table before the case-free one starts, so BEIJING becomes 北京
    // only in the second. The input is not trimmed here.
    for (const auto& [english, chinese] : kCities)
        if (english == englishCity) return std::string(chinese);
    for (const auto& [english, chinese] : kCities)
        if (AsciiEqualsIgnoreCase(english, englishCity)) return std::string(chinese);
    return std::string(englishCity);
}

}  // namespace precise
