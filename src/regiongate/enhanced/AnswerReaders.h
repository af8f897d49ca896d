#pragma once
// The enhanced IP service's answer readers: each looks up its members with the patterns of
// AnswerPatterns and returns the trimmed values under the service's cache keys ("ip",
// "city", "region", "country", "countryCode", "latitude", "longitude", "timezone", "isp").
// Members that are missing are left out.
#include <map>
#include <string>
#include <string_view>

namespace enhanced {

using LocationFields = std::map<std::string, std::string>;

// The IP-API service's answer (members "query", "regionName", "lat", "lon", ...).
LocationFields ReadIPAPICom(std::string_view json);
// The ipapi service's answer (members "region", "country_name", "org", numbers maybe quoted).
LocationFields ReadIPAPICo(std::string_view json);
// Any other answer: city, region, country and ip under their common spellings.
LocationFields ReadGenericIP(std::string_view json);

}  // namespace enhanced
