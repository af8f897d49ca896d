#pragma once
// Local wall-clock time as "yyyy-MM-dd HH:mm:ss", the form the region gate stores and shows.
#include <string>

#include "regiongate/precise/GeoTime.h"

namespace enhanced {

std::string FormatLocalSeconds(precise::DateTime time);

}  // namespace enhanced
