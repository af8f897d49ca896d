// Any text given to the world record reader either reads or throws JsonError, and what
// it reads writes back to a text that reads as the same record.
//     clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
//         fuzz/worldrecord_fuzz.cpp src/engine/json/*.cpp src/engine/http/Utf8.cpp -o worldrecord_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "world/WorldData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    WorldData record;
    try {
        record = engine::json::FromJson<WorldData>(text);
    } catch (const engine::json::JsonError&) {
        return 0;
    }
    // Texts rather than records are compared, so that a NaN position still counts as equal.
    std::string written = engine::json::ToJson(record);
    if (engine::json::ToJson(engine::json::FromJson<WorldData>(written)) != written) std::abort();
    return 0;
}
