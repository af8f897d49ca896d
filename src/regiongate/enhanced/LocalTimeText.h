#pragma once
// Local wall-clock time as "yyyy-MM-dd HH:mm:ss", the form the region gate stores and shows.
#include <string>

#include "regiongate/common/GeoTime.h"

namespace enhanced {

std::string FormatLocalSeconds(regiongate::DateTime time);

}  // namespace enhanced
