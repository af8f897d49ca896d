// The result cache's bound, replacement and freshness, and the per-provider statistics.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "regiongate/precise/ResultCache.h"
#include "regiongate/precise/StatisticsRules.h"

namespace precise {
namespace {
using std::chrono::hours;
using std::chrono::minutes;
using regiongate::Now;

// Drives the cache and statistics functions on plain local data, with the clock passed in, so
// hours can pass without waiting. This helper makes the results that get stored, allowed and
// successful unless told otherwise. Caching stores or replaces an entry by address and evicts when
// the limit is reached; the lookups then return pointers into the same vector, or null. Those
// pointers hold only until the vector next changes, so the tests fetch them after the last write
// they need.
GeoLocationResult City(const std::string& city, bool blocked = false, bool success = true) {
    GeoLocationResult r;
    r.success = success;
    r.normalizedCity = city;
    r.isBlocked = blocked;
    return r;
}

TEST(PreciseResultCacheTest, TheHundredAndFirstAddressEvictsTheOldest) {
    std::vector<ValidationCache> cache;
    DateTime t0 = Now();
    for (int i = 0; i < 100; ++i)
        CacheValidationResult(cache, 100, 6, "10.0.0." + std::to_string(i), City("c"), t0 + minutes(i));
    ASSERT_EQ(cache.size(), 100u);
    CacheValidationResult(cache, 100, 6, "10.0.1.0", City("new"), t0 + hours(3));
    EXPECT_EQ(cache.size(), 100u);
    EXPECT_EQ(FindCacheEntry(cache, "10.0.0.0"), nullptr);
    EXPECT_NE(FindCacheEntry(cache, "10.0.0.1"), nullptr);
    ValidationCache* added = FindCacheEntry(cache, "10.0.1.0");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->hitCount, 1);
    EXPECT_FLOAT_EQ(added->cacheDurationHours, 6);
    EXPECT_EQ(added->result.normalizedCity, "new");
}

TEST(PreciseResultCacheTest, EvictionTakesTheFirstOfEqualTimes) {
    std::vector<ValidationCache> cache;
    DateTime never = DateTime::min();  // as after a restart
    // PutCacheEntry is used to set the time by hand; the fields are address, result, cached time,
    // hours and hit count.
    for (const char* ip : {"a", "b", "c"}) PutCacheEntry(cache, {ip, City("x"), never, 6, 1});
    CacheValidationResult(cache, 3, 6, "d", City("y"), Now());
    ASSERT_EQ(cache.size(), 3u);
    // "a" is gone, the others moved up in order and the new entry went to the end.
    EXPECT_EQ(cache[0].ip, "b");
    EXPECT_EQ(cache[2].ip, "d");
}

TEST(PreciseResultCacheTest, CachingAnAddressAgainReplacesItInPlace) {
    std::vector<ValidationCache> cache;
    CacheValidationResult(cache, 10, 6, "a", City("old"), Now());
    CacheValidationResult(cache, 10, 6, "b", City("b"), Now());
    // The address is already present, so the entry is overwritten at index 0 and takes the new
    // duration of 2 hours as well.
    CacheValidationResult(cache, 10, 2, "a", City("new"), Now());
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache[0].ip, "a");
    EXPECT_EQ(cache[0].result.normalizedCity, "new");
    EXPECT_FLOAT_EQ(cache[0].cacheDurationHours, 2);
}

TEST(PreciseResultCacheTest, FreshWhileFewerThanItsOwnHoursHavePassed) {
    DateTime now = Now();
    ValidationCache entry{"a", City("x"), now - hours(5), 6, 1};
    EXPECT_TRUE(IsCacheEntryFresh(entry, now));
    // The limit is exclusive: at exactly 6 of 6 hours the entry has expired. Raising its own
    // duration to 7 makes the same age fresh again.
    entry.cachedTime = now - hours(6);
    EXPECT_FALSE(IsCacheEntryFresh(entry, now));
    entry.cacheDurationHours = 7;
    EXPECT_TRUE(IsCacheEntryFresh(entry, now));
    entry.cachedTime = DateTime::min();
    EXPECT_FALSE(IsCacheEntryFresh(entry, now)) << "a loaded entry has no time and counts as expired";
}

TEST(PreciseResultCacheTest, LatestUsableEntrySkipsFailuresAndBlockedCities) {
    DateTime now = Now();
    // "b" and "c" are the newest but blocked and failed. Of the rest, "a" is 30 hours old and "d"
    // and "e" both 20, so "d" wins although its 6 hours are long over.
    std::vector<ValidationCache> cache = {{"a", City("甲"), now - hours(30), 6, 1},
                                          {"b", City("乙", true), now, 6, 1},
                                          {"c", City("丙", false, false), now, 6, 1},
                                          {"d", City("丁"), now - hours(20), 6, 1},
                                          {"e", City("戊"), now - hours(20), 6, 1}};
    ValidationCache* latest = LatestUsableEntry(cache);
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->ip, "d") << "expired entries count, the first of equal times wins";
    cache = {{"b", City("乙", true), now, 6, 1}};
    EXPECT_EQ(LatestUsableEntry(cache), nullptr);
}

TEST(PreciseStatisticsTest, RunningMeanAndRateOverSuccessesAndFailures) {
    VerificationStatistics stats;
    DateTime now = Now();
    UpdateAPIStatistics(stats, "A", true, 0.5f, now);
    UpdateAPIStatistics(stats, "A", false, 9.0f, now);
    UpdateAPIStatistics(stats, "A", true, 1.5f, now);
    UpdateAPIStatistics(stats, "A", false, 0, now);
    const APIStats& a = stats.apiStats.at("A");
    EXPECT_EQ(a.apiName, "A");
    EXPECT_EQ(a.totalRequests, 4);
    EXPECT_EQ(a.successfulRequests, 2);
    EXPECT_EQ(a.failedRequests, 2);
    // Only 0.5 and 1.5 count: (0.5 + 1.5) / 2 = 1. The failed 9 s would have moved the mean to
    // 3.67.
    EXPECT_FLOAT_EQ(a.averageResponseTime, 1.0f) << "failures do not enter the mean";
    EXPECT_FLOAT_EQ(a.successRate, 0.5f);
    EXPECT_EQ(a.lastSuccessfulRequest, now);
}

TEST(PreciseStatisticsTest, SummaryStampsOnlyAfterASuccess) {
    VerificationStatistics stats;
    DateTime now = Now();
    // With no success counted yet the time stays at its minimum, so a run of failures does not
    // look like a completed verification.
    UpdateStatisticsSummary(stats, now);
    EXPECT_EQ(stats.lastVerification, DateTime::min());
    stats.successfulVerifications = 1;
    UpdateStatisticsSummary(stats, now);
    EXPECT_EQ(stats.lastVerification, now);
}

}  // namespace
}  // namespace precise
