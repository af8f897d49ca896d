// The Compat2019 cache time reader on arbitrary text (a stored value may hold anything):
// never crashes; whatever it accepts, written back in the round-trip form, reads back as the
// same instant.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuiet.h"
#include "regiongate/compat2019/RoundTripTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::SilenceLog();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto time = compat2019::ParseDateTime(text);
    if (!time) return 0;
    auto again = compat2019::ParseDateTime(compat2019::FormatRoundTrip(*time));
    if (!again || *again != *time) std::abort();
    return 0;
}
