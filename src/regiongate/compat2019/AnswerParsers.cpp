#include "regiongate/compat2019/AnswerParsers.h"

#include <initializer_list>

#include "regiongate/compat2019/CityNames.h"
#include "regiongate/enhanced/AnswerPatterns.h"

namespace compat2019 {
namespace {

// The value of the first of the keys that the answer holds, or empty text.
std::string FirstOf(std::string_view body, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys)
        if (auto value = ExtractJsonValue(body, key)) return *value;
    return {};
}

struct Reading {
    std::string city;
    bool translate = false;  // only when the city has no Chinese character
    float confidence = 0;
};

// Accepts the city (translated, then normalised) into the detail; false when nothing is left.
bool Accept(VerificationDetail& detail, const Reading& r) {
    std::string city = r.translate && !ContainsChinese(r.city) ? TranslateToChinese(r.city) : r.city;
    city = NormalizeCityName(city);
    if (city.empty()) return false;
    detail.city = std::move(city);
    detail.confidence = r.confidence;
    detail.isValid = true;
    return true;
}

void ParseIPAPI(std::string_view body, VerificationDetail& d) {
    if (body.find(R"("status":"success")") == std::string_view::npos) return;
    if (!Accept(d, {FirstOf(body, {"city"}), false, 0.85f})) return;
    d.province = FirstOf(body, {"regionName"});
    d.country = FirstOf(body, {"country"});
    d.ip = FirstOf(body, {"query"});
}

void ParseIPAPICo(std::string_view body, VerificationDetail& d) {
    if (!Accept(d, {FirstOf(body, {"city"}), true, 0.8f})) return;
    d.province = FirstOf(body, {"region"});
    d.country = FirstOf(body, {"country_name"});
    d.ip = FirstOf(body, {"ip"});
}

void ParseMyIP(std::string_view body, VerificationDetail& d) {
    d.country = FirstOf(body, {"country"});
    d.ip = FirstOf(body, {"ip"});
    if (Accept(d, {FirstOf(body, {"city"}), false, 0.7f}) || d.country.empty()) return;
    // A country without a city still counts, weakly, under a placeholder that is kept as it is.
    d.city = "未知城市";
    d.confidence = 0.5f;
    d.isValid = true;
}

void ParseIPInfo(std::string_view body, VerificationDetail& d) {
    if (!Accept(d, {FirstOf(body, {"city"}), true, 0.75f})) return;
    d.province = FirstOf(body, {"region"});
    d.country = FirstOf(body, {"country"});
    d.ip = FirstOf(body, {"ip"});
}

void ParseGeneric(std::string_view body, VerificationDetail& d) {
    if (!Accept(d, {FirstOf(body, {"city", "City", "cityName"}), false, 0.65f})) return;
    d.province = FirstOf(body, {"region", "province"});
    d.country = FirstOf(body, {"country"});
    d.ip = FirstOf(body, {"ip", "query"});
}

}  // namespace

std::optional<std::string> ExtractJsonValue(std::string_view json, std::string_view key) {
    return enhanced::FindStringMember(json, key);
}

void ParseAnswer(std::string_view parserType, std::string_view body, VerificationDetail& detail) {
    if (parserType == "IPAPI") return ParseIPAPI(body, detail);
    if (parserType == "IPAPICo") return ParseIPAPICo(body, detail);
    if (parserType == "MyIP") return ParseMyIP(body, detail);
    if (parserType == "IPInfo") return ParseIPInfo(body, detail);
    ParseGeneric(body, detail);
}

}  // namespace compat2019
