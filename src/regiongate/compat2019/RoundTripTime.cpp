/*
 * Converts between instants and date-time text whose fraction counts ticks of 100 ns. Formatting
 * splits an instant into whole seconds, which take the machine's zone, and a fraction, which no
 * zone affects; anything finer than a tick is cut off. Parsing checks the shape by pattern and the
 * ranges by hand, then adds the two parts up again.
 */
#include "regiongate/compat2019/RoundTripTime.h"

#include <fmt/format.h>

#include <charconv>
#include <ctime>

#include "regiongate/common/PcreRegex.h"

namespace compat2019 {
namespace {

using namespace std::chrono;
using Ticks = duration<int64_t, std::ratio<1, 10'000'000>>;

int ToInt(const std::string& digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// "1234" as a fraction of a second in ticks: 0.1234 s.
Ticks FractionTicks(std::string digits) {
    // Padding on the right keeps the place value: "5" becomes "5000000", half a second. A missing
    // fraction becomes seven zeros.
    digits.resize(7, '0');
    return Ticks(ToInt(digits));
}

// The instant of a wall-clock time in the machine's zone, in whole seconds.
sys_seconds FromLocal(const year_month_day& date, seconds timeOfDay) {
    std::tm parts{};
    parts.tm_year = static_cast<int>(date.year()) - 1900;
    parts.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    parts.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    parts.tm_sec = static_cast<int>(timeOfDay.count());  // mktime spreads it over hours and minutes
    // A negative flag makes mktime work out whether daylight saving applies on that date.
    parts.tm_isdst = -1;
    return sys_seconds(seconds(std::mktime(&parts)));
}

// The sign covers hours and minutes together: "-03:30" gives -(3 h + 30 min), or -12600 seconds.
seconds OffsetOf(const std::string& zone) {
    if (zone.empty() || zone == "Z") return seconds(0);
    seconds offset = hours(ToInt(zone.substr(1, 2))) + minutes(ToInt(zone.substr(4, 2)));
    return zone[0] == '-' ? -offset : offset;
}

}  // namespace

std::string FormatRoundTrip(regiongate::DateTime time) {
    // Rounding down keeps the fraction from going negative before 1970: -0.25 s splits into -1 s
    // and 7500000 ticks.
    auto whole = floor<seconds>(time);
    auto fraction = duration_cast<Ticks>(time - whole).count();
    std::time_t t = system_clock::to_time_t(whole);
    std::tm parts{};
    localtime_r(&t, &parts);
    long offset = parts.tm_gmtoff;
    char sign = offset < 0 ? '-' : '+';
    // The sign is already kept, so dividing the bare size turns -12600 into "-03:30".
    offset = offset < 0 ? -offset : offset;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}{}{:02}:{:02}", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, fraction, sign, offset / 3600,
                       offset % 3600 / 60);
}

std::optional<regiongate::DateTime> ParseDateTime(std::string_view text) {
    static const regiongate::PcreRegex form(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})[T ]([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]{1,7}))?(Z|[+-][0-9]{2}:[0-9]{2})?$)");
    auto g = form.Search(text);
    if (!g) return std::nullopt;
    g->resize(9);  // groups that did not take part may be missing at the end
    year_month_day date{year(ToInt((*g)[1])), month(static_cast<unsigned>(ToInt((*g)[2]))),
                        day(static_cast<unsigned>(ToInt((*g)[3])))};
    int h = ToInt((*g)[4]), m = ToInt((*g)[5]), s = ToInt((*g)[6]);
    // The pattern only guarantees digits, so 30 February or hour 24 is turned away here.
    if (!date.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
    seconds timeOfDay = hours(h) + minutes(m) + seconds(s);
    Ticks fraction = FractionTicks((*g)[7]);
    const std::string& zone = (*g)[8];
    // Subtracting the offset leads to UTC: 12:00 at "+02:00" is 10:00 UTC.
    sys_seconds whole = zone.empty() ? FromLocal(date, timeOfDay) : sys_days(date) + timeOfDay - OffsetOf(zone);
    // Only what a date-time holds (about the years 1678 to 2261), so nothing overflows.
    static const sys_seconds earliest = ceil<seconds>(regiongate::DateTime::min()) + seconds(1);
    // The one-second margin leaves room for the fraction added below.
    static const sys_seconds latest = floor<seconds>(regiongate::DateTime::max()) - seconds(1);
    if (whole < earliest || whole > latest) return std::nullopt;
    return regiongate::DateTime(whole) + duration_cast<system_clock::duration>(fraction);
}

}  // namespace compat2019
