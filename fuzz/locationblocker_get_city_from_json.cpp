// The city vote's reader on arbitrary bytes: never crashes, and a city it returns is
// non-empty, holds no quote or stripped white space and has a character from U+4E00-9FFF.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuiet.h"
#include "regiongate/cityvote/IPLocationAndBlock.h"
#include "regiongate/common/TextRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::SilenceLog();
    engine::LogCapture capture;
    std::string input(reinterpret_cast<const char*>(data), size);
    auto city = cityvote::IPLocationAndBlock::GetCityFromJson(input);
    if (!city) return 0;
    if (city->empty() || city->find_first_of("\" \n\t\r") != std::string::npos) std::abort();
    if (!regiongate::text::ContainsCharIn(*city, 0x4E00, 0x9FFF)) std::abort();
    return 0;
}
