#pragma once
// How the enhanced IP service shows a city that is on its block list.
#include <cstdint>

namespace enhanced {

enum class BlockingStrategy : int32_t {
    HideCity = 0,
    ReplaceText = 1,
    ShowProvinceOnly = 2,
    ShowCountryOnly = 3,
    CustomMessage = 4,
};

}  // namespace enhanced
