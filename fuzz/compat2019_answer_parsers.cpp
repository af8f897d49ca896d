// The Compat2019 validator's answer parsers and its string-member look-up on arbitrary
// bytes: the first byte picks the parser type and a key, the rest is the answer body. Never
// crashes or stalls; a valid answer always carries a normalised, non-empty city (or the
// MyIP placeholder) and its parser's confidence.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuiet.h"
#include "regiongate/compat2019/AnswerParsers.h"
#include "regiongate/compat2019/CityNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::SilenceLog();
    if (size == 0) return 0;
    static const char* kTypes[] = {"IPAPI", "IPAPICo", "MyIP", "IPInfo", "Other"};
    static const float kConfidences[] = {0.85f, 0.8f, 0.7f, 0.75f, 0.65f};
    static const char* kKeys[] = {"city", "City", "cityName", "region", "country", "ip", "query", "\"", "a.b*"};
    engine::LogCapture capture;
    const int type = data[0] % 5;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);

    if (auto value = compat2019::ExtractJsonValue(body, kKeys[(data[0] / 5) % 9])) {
        if (value->empty() || value->find('"') != std::string::npos || body.find(*value) == std::string::npos)
            std::abort();
    }

    compat2019::VerificationDetail detail;
    compat2019::ParseAnswer(kTypes[type], body, detail);
    if (!detail.isValid) return 0;
    if (detail.city == "未知城市") {
        if (type != 2 || detail.confidence != 0.5f || detail.country.empty()) std::abort();
        return 0;
    }
    if (detail.city.empty() || compat2019::NormalizeCityName(detail.city) != detail.city) std::abort();
    if (detail.confidence != kConfidences[type]) std::abort();
    return 0;
}
