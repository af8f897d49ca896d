// Round-trip date-times of the Compat2019 cache: the written form and what is read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

#include "regiongate/compat2019/RoundTripTime.h"

namespace compat2019 {
namespace {

using namespace std::chrono;
using regiongate::DateTime;

// Pins the machine's zone for one test, so that local forms are known.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        // Copied into a string before setenv runs, since the pointer from getenv may no longer be
        // valid after the variable changes.
        if (const char* old = std::getenv("TZ")) saved_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Scopes in one test unwind in reverse order, so an inner scope puts back the outer one's zone
    // before the outer restores the machine's. The closing tzset makes the C library take up the
    // restored value.
    ~ZoneScope() {
        if (saved_.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", saved_.c_str(), 1);
        ::tzset();
    }

private:
    std::string saved_;
};

// Takes the fields as UTC: sys_days counts from the UTC epoch, so the result doesn't depend on the
// zone a ZoneScope has set.
DateTime At(int y, unsigned m, unsigned d, int h, int min, int s) {
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s);
}

TEST(Compat2019RoundTripTimeTest, WritesLocalTimeWithSevenDigitsAndTheOffset) {
    // POSIX zone strings count westwards, so "CST-8" lies eight hours ahead of UTC and 04:05:06
    // UTC is written as 12:05:06+08:00.
    ZoneScope zone("CST-8");
    // 123456700 ns is exactly 1234567 units of 100 ns, which fills the seven digits with no
    // rounding.
    DateTime t = At(2024, 5, 1, 4, 5, 6) + duration_cast<system_clock::duration>(nanoseconds(123456700));
    EXPECT_EQ(FormatRoundTrip(t), "2024-05-01T12:05:06.1234567+08:00");
    // Five hours behind UTC, so midnight on 1 January falls back to 19:00 on the last day of the
    // previous year.
    ZoneScope west("EST5");
    EXPECT_EQ(FormatRoundTrip(At(2024, 1, 1, 0, 0, 0)), "2023-12-31T19:00:00.0000000-05:00");
}

TEST(Compat2019RoundTripTimeTest, WhatIsWrittenReadsBackExactly) {
    // Seven digits hold steps of 100 ns. Flooring to that step first drops what the text can't
    // carry, otherwise the final equality could fail on a finer clock.
    DateTime now = floor<duration<int64_t, std::ratio<1, 10'000'000>>>(system_clock::now());
    auto text = FormatRoundTrip(now);
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}[+-]\d\d:\d\d)"))) << text;
    auto back = ParseDateTime(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, now);
}

TEST(Compat2019RoundTripTimeTest, ReadsTheUsualForms) {
    ZoneScope zone("CST-8");
    EXPECT_EQ(ParseDateTime("2024-05-01T12:05:06.5+08:00"), At(2024, 5, 1, 4, 5, 6) + milliseconds(500));
    EXPECT_EQ(ParseDateTime("2024-05-01T04:05:06Z"), At(2024, 5, 1, 4, 5, 6));
    // A negative offset is added to reach UTC: 00:00 at -05:30 is 05:30 UTC.
    EXPECT_EQ(ParseDateTime("2024-05-01T00:00:00-05:30"), At(2024, 5, 1, 5, 30, 0));
    EXPECT_EQ(ParseDateTime("2024-05-01 12:05:06"), At(2024, 5, 1, 4, 5, 6)) << "without an offset: local time";
    EXPECT_EQ(ParseDateTime("2024-02-29T12:05:06"), At(2024, 2, 29, 4, 5, 6));
}

TEST(Compat2019RoundTripTimeTest, AnythingElseIsNoTime) {
    // Among these are a 29 February outside a leap year, an eighth fraction digit, a date with no
    // time and full-width digits. The last one is well formed, but its offset carries it to 01:00
    // UTC on 1 January 10000.
    for (const char* text : {"", "yesterday", "2024-13-01T00:00:00Z", "2023-02-29T00:00:00Z", "2024-05-01T24:00:00Z",
                             "2024-05-01T12:60:00Z", "2024-05-01T12:00:00.12345678Z", "2024-05-01T12:00:00Z trailing",
                             "2024-05-01", "２０２４-05-01T00:00:00Z", "0001-01-01T00:00:00Z",
                             "9999-12-31T23:00:00-02:00"})
        EXPECT_FALSE(ParseDateTime(text)) << text;
}

}  // namespace
}  // namespace compat2019
