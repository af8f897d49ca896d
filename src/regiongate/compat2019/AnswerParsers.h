#pragma once
// The Compat2019 validator's answer parsers, one per parser type ("IPAPI", "IPAPICo",
// "MyIP", "IPInfo", any other), over string members found by regular expression.
#include <optional>
#include <string>
#include <string_view>

#include "regiongate/compat2019/VerificationDetail.h"

namespace compat2019 {

// The first string value of the member anywhere in the text; absent when there is none or
// the search failed. Numbers, booleans and nulls are not found.
std::optional<std::string> ExtractJsonValue(std::string_view json, std::string_view key);

// Fills the detail's city, province, country, ip and confidence and sets isValid when the
// answer names a usable city. Cities are translated where the type says so and normalised;
// one that normalises to nothing is not usable.
void ParseAnswer(std::string_view parserType, std::string_view body, VerificationDetail& detail);

}  // namespace compat2019
