#include "regiongate/enhanced/LocalTimeText.h"

namespace enhanced {

// The precise validator's form carries milliseconds after the seconds; they are cut off.
std::string FormatLocalSeconds(regiongate::DateTime time) { return regiongate::FormatLocalTime(time).substr(0, 19); }

}  // namespace enhanced
