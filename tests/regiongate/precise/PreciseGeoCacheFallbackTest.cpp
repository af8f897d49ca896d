// The result cache across verifications and restarts, and the fallbacks when no
// provider answered: the last result, the latest cached result, the guess from the address.
#include <gtest/gtest.h>

#include <chrono>

#include "PreciseGeoTestSupport.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "regiongate/precise/ResultCache.h"

namespace precise::testing {
namespace {

// Runs whole verifications against fake services to see when a stored result answers, when it is
// dropped, and what stands in once the services fail. A test sets the replies, makes a validator,
// verifies, and then compares the recorded events with the validator's cache and statistics. A
// restart is played by destroying everything in the runtime and making a new validator, which
// loads what the old one left in the settings. Each fallback is tested in a state where the other
// two have nothing to offer.
class PreciseGeoCacheTest : public PreciseGeoFixture {
protected:
    void AllDown() { AnswerAll(Reply::Status(500)); }
    // Default providers without retries, so failing verifications end in one pass.
    PreciseGeoValidator* MakeQuick(const std::function<void(PreciseGeoValidator&)>& setup = {}) {
        auto* v = Make(setup);
        // Waits between attempts run on game time, so without retries a test needs no extra frames
        // for them. This has to happen before the verification starts.
        for (auto& p : v->apiProviders) p.maxRetries = 0;
        return v;
    }
};

TEST_F(PreciseGeoCacheTest, AFreshCachedResultAnswersWithoutAnyRequest) {
    AnswerCities("天津", "Tianjin", "Tianjin", "天津");
    auto* v = MakeQuick();
    Verify(v, "5.6.7.8");
    int requests = RequestCount();
    auto before = v->GetStatistics();
    // Cleared only after the first verification, so that completed[0] below belongs to the second
    // one.
    events = {};  // the listeners write into the same log
    // Started directly and not through Verify, because the point is that the flag is already down
    // when this call returns, before any frame has run.
    v->StartGeoValidation("5.6.7.8");
    EXPECT_FALSE(v->isVerificationInProgress) << "a cache hit completes at once";
    EXPECT_EQ(RequestCount(), requests);
    ASSERT_EQ(events.completed.size(), 1u);
    EXPECT_EQ(events.completed[0].normalizedCity, "天津");
    EXPECT_EQ(events.progress.back(), (std::pair<float, std::string>(1.0f, "使用缓存结果")));
    // A new entry starts with a count of 1, and this hit raises it to 2.
    EXPECT_EQ(v->validationCache[0].hitCount, 2);
    auto after = v->GetStatistics();
    // A hit counts as a verification, but not as another success or another consensus.
    EXPECT_EQ(after.totalVerifications, before.totalVerifications + 1);
    EXPECT_EQ(after.successfulVerifications, before.successfulVerifications);
    EXPECT_EQ(after.consensusReached, before.consensusReached);
}

TEST_F(PreciseGeoCacheTest, AnExpiredEntryIsDroppedAndAskedAgain) {
    AnswerCities("天津", "Tianjin", "Tianjin", "天津");
    auto* v = MakeQuick();
    Verify(v, "5.6.7.8");
    // Moving the stored time back seven hours takes the entry past its lifetime without any
    // waiting.
    v->validationCache[0].cachedTime -= std::chrono::hours(7);
    AnswerCities("上海", "Shanghai", "Shanghai", "Shanghai");
    Verify(v, "5.6.7.8");
    // Each verification asks four providers, so 8 means that the second one went out in full.
    EXPECT_EQ(RequestCount(), 8);
    ASSERT_EQ(events.completed.size(), 2u);
    EXPECT_EQ(events.completed[1].normalizedCity, "上海");
    // The new answer takes the place of the old entry for this address instead of standing beside
    // it, and its hit count starts over at 1.
    ASSERT_EQ(v->validationCache.size(), 1u);
    EXPECT_EQ(v->validationCache[0].result.normalizedCity, "上海");
    EXPECT_EQ(v->validationCache[0].hitCount, 1);
}

TEST_F(PreciseGeoCacheTest, AfterARestartCachedResultsLoadButCountAsExpired) {
    AnswerCities("天津", "Tianjin", "Tianjin", "天津");
    auto* first = MakeQuick();
    Verify(first, "5.6.7.8");
    runtime.DestroyAllNow();  // the component saves at its end

    auto* v = MakeQuick();
    ASSERT_EQ(v->validationCache.size(), 1u);
    // The time of caching does not survive a restart. The minimum time makes the entry too old to
    // answer directly, though it can still serve as a fallback when no provider answers.
    EXPECT_EQ(v->validationCache[0].cachedTime, DateTime::min());
    EXPECT_EQ(v->validationCache[0].result.normalizedCity, "天津");
    auto stats = v->GetStatistics();
    EXPECT_EQ(stats.totalVerifications, 1) << "counters survive";
    EXPECT_TRUE(stats.apiStats.empty()) << "per-provider figures do not";
    Verify(v, "5.6.7.8");
    EXPECT_EQ(RequestCount(), 8) << "the loaded entry was expired";
}

TEST_F(PreciseGeoCacheTest, BlockedResultsAreCachedOnlyWhenAsked) {
    struct Case {
        bool enableCaching;
        bool cacheBlockedResults;
        const char* city;
        size_t cached;
    };
    // The second and third rows have the same settings and differ only in the city, which shows
    // that cacheBlockedResults matters for blocked cities alone. The last row shows that
    // enableCaching overrules it.
    for (auto c : {Case{true, true, "北京", 1}, Case{true, false, "北京", 0}, Case{true, false, "天津", 1},
                   Case{false, true, "天津", 0}}) {
        AnswerCities(c.city, c.city, c.city, c.city);
        auto* v = MakeQuick([&](PreciseGeoValidator& p) {
            p.enableCaching = c.enableCaching;
            p.cacheBlockedResults = c.cacheBlockedResults;
        });
        // Settings outlive DestroyAllNow, so the new validator may have loaded the entry of the
        // previous round, and the size checked below would then count that one too.
        v->ClearValidationCache();
        Verify(v, "5.6.7.8");
        EXPECT_EQ(v->validationCache.size(), c.cached) << c.city << c.enableCaching << c.cacheBlockedResults;
        runtime.DestroyAllNow();
    }
}

TEST_F(PreciseGeoCacheTest, ClearingTheCacheEmptiesItsStoredForm) {
    AnswerCities("天津", "Tianjin", "Tianjin", "天津");
    auto* v = MakeQuick();
    Verify(v, "5.6.7.8");
    EXPECT_NE(engine::Settings::GetString("GeoValidator_Cache"), R"({"cache":[]})");
    engine::LogCapture log;
    // Memory and settings are both emptied; if the stored form stayed, the next validator would
    // load the old entries again.
    v->ClearValidationCache();
    EXPECT_TRUE(v->validationCache.empty());
    EXPECT_EQ(engine::Settings::GetString("GeoValidator_Cache"), R"({"cache":[]})");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[GeoValidator] 验证缓存已清除"));
}

TEST_F(PreciseGeoCacheTest, WithNothingToFallBackOnTheDefaultAddressIsGuessed) {
    AllDown();
    auto* v = MakeQuick();
    // Without an address the verification uses 8.8.8.8. Its first part lies between 1 and 126, so
    // the guess is 北京, which is on the block list.
    ASSERT_GT(Verify(v), 0);
    ASSERT_EQ(events.completed.size(), 1u);
    const auto& r = events.completed[0];
    EXPECT_EQ(r.dataSource, "IPInference");
    EXPECT_EQ(r.normalizedCity, "北京");
    EXPECT_TRUE(r.isBlocked);
    EXPECT_FLOAT_EQ(r.confidence, 0.05f) << "0.1, halved for the block";
    EXPECT_FALSE(r.isConsensusReached);
    EXPECT_TRUE(v->validationCache.empty()) << "a guess is no answer and is not cached";
    bool sawFallback = false;
    // The flag collects over all progress events, since other steps surround this one. Comparing
    // 0.8f exactly works because the value is passed on and not calculated.
    for (const auto& [p, s] : events.progress) sawFallback |= (s == "尝试备用策略..." && p == 0.8f);
    EXPECT_TRUE(sawFallback);
    auto stats = v->GetStatistics();
    EXPECT_EQ(stats.successfulVerifications, 1);
    EXPECT_EQ(stats.blockedVerifications, 1);

    // The services are back: they are asked, and their answer is the one reported and cached.
    AnswerCities("天津", "Tianjin", "Tianjin", "天津");
    // Taken after the failed round, whose requests are in the count as well.
    int before = RequestCount();
    Verify(v);
    EXPECT_EQ(RequestCount(), before + 4);
    ASSERT_EQ(events.completed.size(), 2u);
    EXPECT_EQ(events.completed[1].normalizedCity, "天津");
    EXPECT_EQ(events.completed[1].dataSource, "MultiAPI");
    ASSERT_EQ(v->validationCache.size(), 1u);
    EXPECT_EQ(v->validationCache[0].result.normalizedCity, "天津");
}

TEST_F(PreciseGeoCacheTest, AnAddressThatCannotBeGuessedFails) {
    AllDown();
    auto* v = MakeQuick();
    // The first part, 200, is above 126 and allows no guess. With an empty cache and no earlier
    // result, nothing is left to fall back on.
    Verify(v, "200.1.1.1");
    EXPECT_EQ(events.failed, (std::vector<std::string>{"所有API请求都失败了"}));
    EXPECT_EQ(v->GetStatistics().totalVerifications, 1);
    EXPECT_EQ(v->GetStatistics().successfulVerifications, 0);
}

TEST_F(PreciseGeoCacheTest, TheLastResultIsReusedAtHalfConfidenceEachTime) {
    AnswerCities("天津", "Tianjin", "Tianjin", "天津");
    // With caching off and addresses that start with 200, neither the cache nor the guess can
    // help, so only the last result remains.
    auto* v = MakeQuick([](PreciseGeoValidator& p) { p.enableCaching = false; });
    Verify(v, "200.1.1.1");
    ASSERT_EQ(events.completed.size(), 1u);
    float confidence = events.completed[0].confidence;
    AllDown();
    engine::LogCapture log;
    Verify(v, "200.1.1.2");
    Verify(v, "200.1.1.3");
    ASSERT_EQ(events.completed.size(), 3u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[GeoValidator] 使用上次成功的结果作为备用"));
    // The halved result becomes the new last result, so a second reuse gives a quarter of the
    // original confidence and not a half again. The three addresses differ, so this fallback is
    // not tied to the address that was asked about.
    EXPECT_FLOAT_EQ(events.completed[1].confidence, confidence / 2);
    EXPECT_FLOAT_EQ(events.completed[2].confidence, confidence / 4);
    EXPECT_FALSE(events.completed[1].isConsensusReached);
    EXPECT_EQ(events.completed[2].normalizedCity, "天津");
}

TEST_F(PreciseGeoCacheTest, TheLatestCachedResultIsUsedWithoutChangingIt) {
    AnswerCities("天津", "Tianjin", "Tianjin", "天津");
    auto* first = MakeQuick();
    Verify(first, "200.1.1.1");
    runtime.DestroyAllNow();  // no last result in the next run, only the stored cache
    events = {};

    AllDown();
    auto* v = MakeQuick();
    ASSERT_EQ(v->validationCache.size(), 1u);
    // Noted before the fallback runs, so that a change to the stored entry would show up
    // afterwards.
    float cached = v->validationCache[0].result.confidence;
    Verify(v, "200.1.1.2");
    ASSERT_EQ(events.completed.size(), 1u);
    // A cached result of another address is trusted less than the last result: the factor is 0.4,
    // not 0.5. The entry was loaded with the minimum time, so its age does not rule it out here.
    EXPECT_FLOAT_EQ(events.completed[0].confidence, cached * 0.4f);
    EXPECT_EQ(events.completed[0].normalizedCity, "天津");
    EXPECT_FALSE(events.completed[0].isConsensusReached);
    const ValidationCache* original = FindCacheEntry(v->validationCache, "200.1.1.1");
    // The pointer has to be checked before the next lines read through it.
    ASSERT_NE(original, nullptr);
    EXPECT_FLOAT_EQ(original->result.confidence, cached) << "the other address's entry is untouched";
    EXPECT_TRUE(original->result.isConsensusReached);
    EXPECT_EQ(FindCacheEntry(v->validationCache, "200.1.1.2"), nullptr) << "another address's answer is no answer here";
}

TEST_F(PreciseGeoCacheTest, WithFallbacksOffNoAnswerIsAFailure) {
    AllDown();
    // The default address could be guessed, so a failure here shows that the switch turns off the
    // guess along with the other fallbacks.
    auto* v = MakeQuick([](PreciseGeoValidator& p) { p.enableFallbackStrategies = false; });
    Verify(v);
    EXPECT_EQ(events.failed, (std::vector<std::string>{"所有API请求都失败了"}));
    EXPECT_TRUE(events.completed.empty());
    EXPECT_TRUE(v->validationCache.empty());
}

TEST_F(PreciseGeoCacheTest, AnswersWithoutAScoreAreNoLocation) {
    AnswerCities("天津", "Tianjin", "Tianjin", "天津");
    auto* v = MakeQuick();
    // Negative weights give 天津 a score below zero, so no city can win although all the services
    // answered. That is a different failure from having no answers, with its own message, and no
    // guess steps in even though the default address would allow one.
    for (auto& p : v->apiProviders) p.weight = -1;
    engine::LogCapture log;
    Verify(v);
    EXPECT_EQ(events.failed, (std::vector<std::string>{"无法确定地理位置"}));
    EXPECT_TRUE(log.Contains("[GeoValidator] 验证耗时: "));
    EXPECT_FALSE(v->isVerificationInProgress);
}

}  // namespace
}  // namespace precise::testing
