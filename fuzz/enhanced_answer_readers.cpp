// The enhanced IP service's regular-expression readers on arbitrary bytes: the first byte
// picks the reader, the rest is the answer body. Never crashes or stalls; every value read
// is a trimmed piece of the body under one of the service's cache keys, and numbers hold
// only digits, full stops and minus signs.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "FuzzQuiet.h"
#include "regiongate/common/TextRules.h"
#include "regiongate/enhanced/AnswerReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::SilenceLog();
    if (size == 0) return 0;
    using Reader = enhanced::LocationFields (*)(std::string_view);
    static const Reader kReaders[] = {enhanced::ReadIPAPICom, enhanced::ReadIPAPICo, enhanced::ReadGenericIP};
    static const std::set<std::string> kKeys = {"ip",        "city",      "region",   "country", "countryCode",
                                                "latitude", "longitude", "timezone", "isp"};
    engine::LogCapture capture;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    auto fields = kReaders[data[0] % 3](body);
    for (const auto& [key, value] : fields) {
        if (!kKeys.contains(key)) std::abort();
        if (value.find('"') != std::string::npos || body.find(value) == std::string::npos) std::abort();
        if (regiongate::text::Trim(value).size() != value.size()) std::abort();
        bool number = key == "latitude" || key == "longitude";
        if (number && value.find_first_not_of("0123456789.-") != std::string::npos) std::abort();
    }
    return 0;
}
