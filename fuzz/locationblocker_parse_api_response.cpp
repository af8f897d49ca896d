// One provider answer read by the location blocker, in every answer layout: never
// crashes, and a record's blocked flag always agrees with the city test.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzQuiet.h"
#include "regiongate/locationblocker/MultiAPILocationBlocker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::SilenceLog();
    if (size == 0) return 0;
    static const char* kNames[] = {"geolocation-db", "ip-api.com", "ipapi.co", "ipinfo.io", "geoip", "other"};
    static auto blocker = std::make_shared<locationblocker::MultiAPILocationBlocker>();
    engine::LogCapture capture;
    locationblocker::APIEndpoint endpoint;
    endpoint.name = kNames[data[0] % 6];
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    auto record = blocker->ParseAPIResponse(endpoint, body, 0.25f);
    if (!record) return 0;
    if (record->apiName != endpoint.name || record->rawResponse != body) std::abort();
    bool expected = record->city && !record->city->empty() && blocker->CheckIfBlocked(record->city, record->region);
    if (record->isBlocked != expected) std::abort();
    return 0;
}
