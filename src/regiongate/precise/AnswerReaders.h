#pragma once
// Reading a provider's answer into an APIDetail: a tolerant key/value extractor, one
// reader per answer layout, the city check and the English-to-Chinese city table.
// Hostile text (garbage, huge, broken UTF-8) gives a rejected answer, never a crash.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "regiongate/precise/APIDetail.h"
#include "regiongate/precise/APIProvider.h"
#include "regiongate/precise/CityMapping.h"
#include "regiongate/precise/GeoValidationLog.h"

namespace precise {

// The value of the first `"key": ...` member anywhere in the text (key matched whole and
// case-free): a quoted value without its quotes, otherwise the literal up to a comma or
// brace (numbers, true, false). A bare null, like a missing key, is absent.
std::optional<std::string> ExtractJSONValue(std::string_view json, std::string_view key);

// The readers fill the record, set its confidence and return ValidateAPIDetail's verdict.
bool ParseIPAPIResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings);
bool ParseIPAPICoResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings);
bool ParseIPInfoResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings);
bool ParseFreeIPAPIResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings);
bool ParseIPGeolocationResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings);
bool ParseGenericResponse(std::string_view json, APIDetail& result, const std::vector<CityMapping>& mappings);

// The reader named by the provider's responseParser; an unexpected failure inside it is
// logged with the start of the body and reads as a rejected answer.
bool ParseAPIResponse(const APIProvider& provider, std::string_view json, APIDetail& result,
                      const std::vector<CityMapping>& mappings, const LogSink& log);

// Normalises the city and checks its length (2 to 20 characters) and characters.
bool ValidateAPIDetail(APIDetail& detail, const std::vector<CityMapping>& mappings);
// Letters, digits, white space, hyphens and middle dots only; false for empty text.
bool IsValidCityName(std::string_view cityName);
bool ContainsChineseCharacters(std::string_view text);
// The Chinese name of a known English city name (exact, else case-free), else the input.
std::string TranslateCityToChinese(std::string_view englishCity);

}  // namespace precise
