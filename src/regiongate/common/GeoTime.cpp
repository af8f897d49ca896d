/*
 * Turns system_clock times into local ticks, local text and hour differences, and times intervals
 * with a stopwatch. The local forms take their calendar fields and UTC offset from LocalParts,
 * while Stopwatch runs on steady_clock, so setting the system clock does not disturb it.
 */
#include "regiongate/common/GeoTime.h"

#include <fmt/format.h>

#include <ctime>

namespace regiongate {
namespace {
// Ticks from the year 1 to the Unix epoch.
constexpr int64_t kEpochTicks = 621355968000000000LL;

std::tm LocalParts(std::time_t seconds) {
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}
}  // namespace

DateTime Now() { return std::chrono::system_clock::now(); }

int64_t LocalTicks(DateTime time) {
    using namespace std::chrono;
    auto sinceEpoch = duration_cast<nanoseconds>(time.time_since_epoch()).count() / 100;
    std::time_t seconds = system_clock::to_time_t(time);
    // tm_gmtoff is in seconds and a second has 10,000,000 ticks: at UTC+8, 28800 seconds add
    // 288,000,000,000.
    return kEpochTicks + sinceEpoch + static_cast<int64_t>(LocalParts(seconds).tm_gmtoff) * 10000000LL;
}

std::string FormatLocalTime(DateTime time) {
    using namespace std::chrono;
    auto millis = duration_cast<milliseconds>(time.time_since_epoch()).count() % 1000;
    // The remainder is negative before 1970: -1 becomes 999.
    if (millis < 0) millis += 1000;
    std::tm parts = LocalParts(system_clock::to_time_t(time));
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
}

double HoursBetween(DateTime since, DateTime now) {
    // In doubles: the difference of two extreme time points does not fit the duration type.
    double a = static_cast<double>(since.time_since_epoch().count());
    double b = static_cast<double>(now.time_since_epoch().count());
    double perHour = static_cast<double>(std::chrono::duration_cast<DateTime::duration>(std::chrono::hours(1)).count());
    return (b - a) / perHour;
}

void Stopwatch::Restart() {
    start_ = Clock::now();
    elapsed_ = {};
    running_ = true;
}

void Stopwatch::Stop() {
    // A second Stop keeps the first measurement.
    if (!running_) return;
    elapsed_ = Clock::now() - start_;
    running_ = false;
}

double Stopwatch::ElapsedSeconds() const {
    // Reads live while running and frozen after Stop; before the first Restart it gives 0.
    auto elapsed = running_ ? Clock::now() - start_ : elapsed_;
    return std::chrono::duration<double>(elapsed).count();
}

}  // namespace regiongate
