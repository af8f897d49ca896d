/*
 * Turns a fraction or a flag into display text; fractions are not clamped, so 1.2 gives "120%".
 */
#include "regiongate/compat2019/ResultText.h"

#include <fmt/format.h>

#include <cmath>

namespace compat2019 {

std::string FormatPercent(float fraction) { return fmt::format("{}%", std::lround(fraction * 100.0)); }

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace compat2019
