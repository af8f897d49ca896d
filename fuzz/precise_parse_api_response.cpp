// The precise validator's answer readers on arbitrary bytes: the first byte picks the
// reader, the rest is the answer body. Never crashes or stalls; an accepted answer always
// carries a city that passed validation and the reader's own confidence.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuiet.h"
#include "regiongate/common/Utf8Text.h"
#include "regiongate/precise/AnswerReaders.h"
#include "regiongate/precise/CityNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::SilenceLog();
    if (size == 0) return 0;
    static const char* kParsers[] = {"IP_API", "IPAPI_CO", "IPINFO", "FREE_IP_API", "IPGEOLOCATION", "GENERIC"};
    static const float kConfidences[] = {0.85f, 0.8f, 0.75f, 0.7f, 0.9f, 0.6f};
    static const auto kMappings = precise::CreateDefaultCityMappings();
    engine::LogCapture capture;
    const int reader = data[0] % 6;
    precise::APIProvider provider;
    provider.name = "fuzz";
    provider.responseParser = kParsers[reader];
    precise::APIDetail detail;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    bool accepted =
        precise::ParseAPIResponse(provider, body, detail, kMappings, [](const std::string&, precise::LogType) {});
    if (!accepted) return 0;
    size_t length = regiongate::utf8::Length(detail.city);
    if (length < 2 || length > 20 || !precise::IsValidCityName(detail.city)) std::abort();
    if (detail.confidence != kConfidences[reader]) std::abort();
    return 0;
}
