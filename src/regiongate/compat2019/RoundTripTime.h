#pragma once
// Local date-times in the round-trip form "yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm" (ISO 8601 with
// seven fraction digits and the local offset), and reading them back.
#include <optional>
#include <string>
#include <string_view>

#include "regiongate/common/GeoTime.h"

namespace compat2019 {

std::string FormatRoundTrip(regiongate::DateTime time);
// Reads "yyyy-MM-dd(T| )HH:mm:ss", with up to seven fraction digits and an optional "Z" or
// "+hh:mm" offset (without one the time is local); absent for anything else and for instants
// a date-time cannot hold (before 1678 or after 2261).
std::optional<regiongate::DateTime> ParseDateTime(std::string_view text);

}  // namespace compat2019
