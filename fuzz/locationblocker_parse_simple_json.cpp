// The lenient JSON reader on arbitrary bytes: never crashes, keys stay unique, valid
// UTF-8 in gives valid UTF-8 out, and GetValue finds only what the map holds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzQuiet.h"
#include "engine/http/Utf8.h"
#include "regiongate/locationblocker/JSONHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::SilenceLog();
    engine::LogCapture capture;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto map = locationblocker::JSONHelper::ParseSimpleJSON(input);
    bool validIn = engine::utf8::IsValid(input);
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) {
        if (map.Find(key) != &value) std::abort();  // a later duplicate was stored
        if (validIn && (!engine::utf8::IsValid(key) || !engine::utf8::IsValid(value))) std::abort();
        keys.push_back(key);
    }
    auto found = locationblocker::JSONHelper::GetValue(map, {"city", "City", "state", "IPv4"});
    if (found && map.empty()) std::abort();
    if (!keys.empty() && !locationblocker::JSONHelper::GetValue(map, {keys.back()})) std::abort();
    return 0;
}
