#pragma once
// Numbers as the item texts show them: the shortest form that reads back the same (5, 2.5).
#include <string>

std::string ShortNumber(float value);
