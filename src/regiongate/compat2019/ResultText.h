#pragma once
// How Compat2019 outcomes are written for people: percentages and yes/no flags.
#include <string>

namespace compat2019 {

// A fraction as a whole percentage, halves away from zero: 0.935 -> "94%".
std::string FormatPercent(float fraction);
// "True" or "False".
const char* TrueFalse(bool value);

}  // namespace compat2019
