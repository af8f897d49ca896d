#pragma once
// Clock helpers of the region gate: wall-clock date-times, their tick form and
// text form, and a stopwatch.
#include <chrono>
#include <cstdint>
#include <string>

namespace regiongate {

using DateTime = std::chrono::system_clock::time_point;

DateTime Now();
// 100-nanosecond ticks since the start of the year 1, in local time.
int64_t LocalTicks(DateTime time);
// "yyyy-MM-dd HH:mm:ss.fff" in local time.
std::string FormatLocalTime(DateTime time);
// Hours from `since` to `now`; never overflows, so a date-time that was never set
// (the earliest representable one) reads as very long ago.
double HoursBetween(DateTime since, DateTime now);

// Measures wall-clock seconds between Restart and Stop.
class Stopwatch {
public:
    void Restart();
    void Stop();
    double ElapsedSeconds() const;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
    Clock::duration elapsed_{};
    bool running_ = false;
};

}  // namespace regiongate
