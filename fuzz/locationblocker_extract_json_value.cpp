// The precise validator's member extractor (regular expressions under match limits) on
// arbitrary bytes: the first byte picks a key, the rest is the answer. Never crashes or
// stalls, and a value it returns comes from the answer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuiet.h"
#include "regiongate/precise/AnswerReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::SilenceLog();
    if (size == 0) return 0;
    static const char* kKeys[] = {"city", "regionName", "country", "status", "message", "ip", "cityName", "a.b*c"};
    engine::LogCapture capture;
    std::string json(reinterpret_cast<const char*>(data + 1), size - 1);
    auto value = precise::ExtractJSONValue(json, kKeys[data[0] % 8]);
    if (value && !value->empty() && json.find(*value) == std::string::npos) std::abort();
    return 0;
}
