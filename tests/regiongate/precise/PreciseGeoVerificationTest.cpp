// Whole verifications against local servers answering in each service's format: the
// weighted consensus, events, statistics, frame counts and the parallel and one-by-one modes.
#include <gtest/gtest.h>

#include <algorithm>

#include "PreciseGeoTestSupport.h"
#include "engine/core/Time.h"
#include "engine/http/Http.h"
#include "engine/platform/Debug.h"

namespace precise::testing {
namespace {

// Runs whole verifications through the validator and checks what a caller can observe. A test
// first routes answers on the local servers, then builds the validator with Make, whose callback
// can change settings, and drives it either with Verify or with StartGeoValidation and stepped
// frames. Outcomes arrive in the fixture's recorded events and are compared with the statistics,
// the cache and the requests the servers saw. Answers are only counted while frames run, so a test
// that starts by hand has to keep stepping; the case without a usable provider ends inside the
// start call itself.
class PreciseGeoVerificationTest : public PreciseGeoFixture {};

TEST_F(PreciseGeoVerificationTest, FourServicesAnsweringBeijingGiveABlockedConsensus) {
    AnswerCities("北京", "Beijing", "Beijing", "Beijing");
    engine::LogCapture log;
    auto* v = Make();
    ASSERT_GT(Verify(v), 0);

    // Asserted rather than expected, because the next lines index the vector and a missing event
    // would read past its end.
    ASSERT_EQ(events.completed.size(), 1u);
    EXPECT_TRUE(events.failed.empty());
    const GeoLocationResult& r = events.completed[0];
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.ip, PreciseGeoValidator::GetDefaultIP());
    EXPECT_EQ(r.normalizedCity, "北京");
    EXPECT_EQ(r.consensusCount, 4);
    EXPECT_TRUE(r.isConsensusReached);
    EXPECT_TRUE(r.isBlocked);
    EXPECT_FALSE(r.accessAllowed);
    // IP-API votes with 0.85, ipapi with 0.8, and the other two average 0.725, so the plain mean
    // is (0.85 + 0.8 + 1.45) / 4 = 0.775. Consensus lifts it to 0.89125 and the block halves that
    // to 0.445625, which the log line below rounds to 45%.
    EXPECT_NEAR(r.confidence, 0.445625, 1e-6) << "0.775 x 1.15, halved for the block";
    EXPECT_EQ(r.dataSource, "MultiAPI");
    EXPECT_EQ(r.blockedReason, "城市 北京 在屏蔽列表中");
    ASSERT_EQ(r.apiDetails.size(), 4u);
    EXPECT_EQ(r.apiDetails[0].apiName, regiongate::GeoServices::DisplayName("ip-api"));
    EXPECT_EQ(r.apiDetails[0].status, "Success");
    EXPECT_EQ(r.apiDetails[0].rawData, IpApiAnswer("北京"));
    EXPECT_EQ(r.apiDetails[0].province, "北京市");

    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "<color=green>[GeoValidator] 验证成功: 北京, 置信度: 45%, 共识: 4"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[GeoValidator] API IPGeolocation 需要API密钥但未提供"));
    EXPECT_TRUE(log.Contains("[GeoValidator] 验证耗时: "));
    EXPECT_EQ(ipGeolocation.Requests().size(), 0u) << "no key, never asked";

    auto stats = v->GetStatistics();
    EXPECT_EQ(stats.totalVerifications, 1);
    EXPECT_EQ(stats.successfulVerifications, 1);
    EXPECT_EQ(stats.consensusReached, 1);
    EXPECT_EQ(stats.blockedVerifications, 1);
    EXPECT_NE(stats.lastVerification, DateTime::min());
    // Four entries for five default providers: the one skipped for its missing key gets no
    // statistics at all, not even a failure.
    ASSERT_EQ(stats.apiStats.size(), 4u);
    for (const auto& [name, s] : stats.apiStats) {
        EXPECT_EQ(s.totalRequests, 1) << name;
        EXPECT_FLOAT_EQ(s.successRate, 1) << name;
    }
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(v->apiProviders[i].successCount, 1);
    ASSERT_TRUE(v->GetLastSuccessfulResult());
    EXPECT_NEAR(v->GetLastSuccessfulResult()->confidence, 0.445625, 1e-6);
    ASSERT_EQ(v->validationCache.size(), 1u) << "blocked results are cached too";
    EXPECT_EQ(v->validationCache[0].ip, "8.8.8.8");
}

TEST_F(PreciseGeoVerificationTest, ProgressIsReportedStepByStep) {
    AnswerCities("上海", "Shanghai", "Shanghai", "Shanghai");
    auto* v = Make();
    Verify(v);
    using P = std::pair<float, std::string>;
    ASSERT_EQ(events.progress.size(), 7u);
    // The query phase spans 0.1 to 0.7, so an answer count of k out of 4 reports 0.1 + 0.6 x k /
    // 4; for k = 3 that is 0.55. The jump from 0.7 to 1 covers the evaluation.
    std::vector<P> expected = {{0.05f, "初始化验证..."},
                               {0.1f, "正在查询 4 个API..."},
                               {0.25f, "已获取 1/4 个API结果"},
                               {0.4f, "已获取 2/4 个API结果"},
                               {0.55f, "已获取 3/4 个API结果"},
                               {0.7f, "已获取 4/4 个API结果"},
                               {1.0f, "验证完成"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(events.progress[i].first, expected[i].first) << i;
        EXPECT_EQ(events.progress[i].second, expected[i].second) << i;
    }
}

TEST_F(PreciseGeoVerificationTest, RequestsCarryTheirHeadersAndAFreshTimeParameter) {
    AnswerCities("北京", "Beijing", "Beijing", "Beijing");
    auto* v = Make();
    Verify(v);
    // A different address for the second run, and the two requests counted below show that both
    // runs reached the server.
    Verify(v, "1.2.3.4");
    auto first = ipApi.Requests();
    ASSERT_EQ(first.size(), 2u);
    // rfind with position 0 is a prefix test: it gives 0 only if the query begins with this text.
    // The time value after the last = is left out, since it changes from run to run.
    EXPECT_EQ(first[0].query.rfind("fields=status,message,country,countryCode,region,regionName,city,district,zip,"
                                   "lat,lon,timezone,isp,org,as,query&lang=zh-CN&_t=",
                                   0),
              0u)
        << first[0].query;
    EXPECT_NE(first[0].query, first[1].query) << "each request has its own time";
    EXPECT_EQ(first[0].query.find("ip="), std::string::npos) << "keyless services locate the caller";
    for (const auto& s : services()) {
        // This service has no key and got no request, so there is nothing of it to look at.
        if (s.server == &ipGeolocation) continue;
        auto got = s.server->LastRequest(s.path);
        EXPECT_EQ(got.method, "GET") << s.key;
        EXPECT_EQ(got.Header("Accept"), "application/json") << s.key;
        EXPECT_EQ(got.Header("User-Agent"), "Compat2019-GeoValidator/1.0") << s.key;
        EXPECT_EQ(got.query.rfind("_t=") != std::string::npos, true) << s.key;
    }
    EXPECT_EQ(ipapiCo.LastRequest("/json/").query.rfind("_t=", 0), 0u) << "joined with ? when there is no query";
}

// With the time-out at 30 s, a validator that waits it out instead of noticing the last answer
// would need about 30 frames and break the upper bound.
TEST_F(PreciseGeoVerificationTest, ServicesThatAnswerAtOnceFinishInAFewFramesNotAtTheTimeOut) {
    AnswerCities("北京", "Beijing", "Beijing", "Beijing");
    auto* v = Make([](PreciseGeoValidator& p) { p.overallTimeout = 30; });
    v->StartGeoValidation();
    int frames = RunUntilIdle(v, 1.0f);
    ASSERT_EQ(events.completed.size(), 1u);
    // One frame per provider started, the answers within those frames and a few frames to
    // count them (8 today): far below the 30 frames of the 30 s time-out at 1 s a frame.
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 10);
}

// Arguments of AnswerCities go to IP-API, ipapi, ipinfo and FreeIPAPI in that order. 杭州 has the
// strongest single vote, so the test tells a sum per city from a pick of the best service.
TEST_F(PreciseGeoVerificationTest, ASplitVoteWithoutConsensusGoesToTheStrongerCity) {
    // 杭州 from IP-API (0.9 x 0.85 = 0.765) against 上海 from ipinfo and FreeIPAPI
    // ((0.7 + 0.6) x 0.725 = 0.9425) and 成都 from ipapi (0.8 x 0.8 = 0.64).
    AnswerCities("杭州", "Chengdu", "Shanghai", "Shanghai");
    auto* v = Make();
    Verify(v);
    ASSERT_EQ(events.completed.size(), 1u);
    const auto& r = events.completed[0];
    EXPECT_EQ(r.normalizedCity, "上海");
    // The two servers answered "Shanghai", so the original city is already the translated name by
    // the time it is reported.
    EXPECT_EQ(r.originalCity, "上海");
    EXPECT_EQ(r.consensusCount, 2);
    EXPECT_FALSE(r.isConsensusReached);
    // The mean of the winning pair alone, halved to 0.3625. The 1.15 factor is absent because two
    // votes of four are no consensus, while three are enough in the time-out test below.
    EXPECT_NEAR(r.confidence, 0.725 / 2, 1e-6);
    EXPECT_EQ(v->GetStatistics().consensusReached, 0);
}

// The same 0.775 mean and consensus factor as the Beijing case, giving 0.89125, but without the
// halving. English and Chinese spellings are mixed on purpose of the count: the mean only comes
// out if all four votes land on one city.
TEST_F(PreciseGeoVerificationTest, AnAllowedCityKeepsItsConfidence) {
    AnswerCities("天津", "Tianjin", "Tianjin", "天津");
    auto* v = Make();
    Verify(v);
    ASSERT_EQ(events.completed.size(), 1u);
    EXPECT_FALSE(events.completed[0].isBlocked);
    EXPECT_TRUE(events.completed[0].accessAllowed);
    EXPECT_NEAR(events.completed[0].confidence, 0.775 * 1.15, 1e-6);
    EXPECT_EQ(v->GetStatistics().blockedVerifications, 0);
}

TEST_F(PreciseGeoVerificationTest, OneByOneGivesTheSameResult) {
    AnswerCities("北京", "Beijing", "Beijing", "Beijing");
    auto* v = Make([](PreciseGeoValidator& p) { p.enableParallelRequests = false; });
    v->StartGeoValidation();
    bool everParallel = false;
    // Frames are stepped here instead of through RunUntilIdle so that the active list can be
    // sampled after each one. The bound of 50 frames, 12.5 s at 0.25 s, turns a hang into a failed
    // assertion.
    for (int i = 0; i < 50 && v->isVerificationInProgress; ++i) {
        runtime.Frame(0.25f);
        everParallel |= !v->activeCoroutines.empty();
    }
    ASSERT_EQ(events.completed.size(), 1u);
    EXPECT_NEAR(events.completed[0].confidence, 0.445625, 1e-6);
    EXPECT_FALSE(everParallel) << "one-by-one requests are not in the active list";
    EXPECT_EQ(RequestCount(), 4);
}

// Four providers compete for two places, so the observed peak has to reach 2, proving that
// requests overlap, and must not pass it.
TEST_F(PreciseGeoVerificationTest, ParallelRequestsStayWithinTheLimit) {
    // Answers slower than a frame's wait keep requests running across frames.
    for (const auto& s : services())
        s.server->Route(s.path, Reply::Json(IpApiAnswer("天津")).After(std::chrono::milliseconds(700)));
    auto* v = Make([this](PreciseGeoValidator& p) {
        p.maxParallelRequests = 2;
        const char* names[] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i) {
            p.apiProviders.push_back(LocalProvider(names[i], *services()[i].server, services()[i].path));
            // The routes above answer in IP-API's format on whichever server is asked, so the four
            // providers need that parser whatever their path.
            p.apiProviders.back().responseParser = "IP_API";
        }
    });
    v->StartGeoValidation();
    size_t most = 0;
    for (int i = 0; i < 100 && v->isVerificationInProgress; ++i) {
        runtime.Frame(0.25f);
        most = std::max(most, v->activeCoroutines.size());
    }
    ASSERT_EQ(events.completed.size(), 1u);
    EXPECT_EQ(events.completed[0].consensusCount, 4);
    EXPECT_EQ(most, 2u);
}

// Taken literally, a limit of 0 would leave no place for the first request. The four votes show
// that requests still go out.
TEST_F(PreciseGeoVerificationTest, ALimitBelowOneStillAsks) {
    AnswerCities("北京", "Beijing", "Beijing", "Beijing");
    auto* v = Make([](PreciseGeoValidator& p) { p.maxParallelRequests = 0; });
    ASSERT_GT(Verify(v), 0);
    ASSERT_EQ(events.completed.size(), 1u);
    EXPECT_EQ(events.completed[0].consensusCount, 4);
}

TEST_F(PreciseGeoVerificationTest, ASecondStartWhileVerifyingIsRefused) {
    AnswerCities("北京", "Beijing", "Beijing", "Beijing");
    auto* v = Make();
    engine::LogCapture log;
    v->StartGeoValidation();
    // No frame runs between the two starts, so the first is certain to be in progress. The refused
    // call must leave no trace but the warning: one outcome, four requests and one counted
    // verification.
    v->StartGeoValidation("1.1.1.1");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[GeoValidator] 验证正在进行中，请等待完成"));
    RunUntilIdle(v);
    EXPECT_EQ(events.outcomes(), 1);
    EXPECT_EQ(RequestCount(), 4);
    EXPECT_EQ(v->GetStatistics().totalVerifications, 1);
}

TEST_F(PreciseGeoVerificationTest, AServiceThatNeverAnswersIsStoppedAtTheOverallTimeOut) {
    AnswerCities("北京", "Beijing", "Beijing", "Beijing");
    ipInfo.Route("/json", Reply::Json(IpInfoAnswer("Beijing")).After(std::chrono::seconds(20)));
    auto* v = Make([](PreciseGeoValidator& p) { p.overallTimeout = 3; });
    // Raised to the length of the server's delay, so that the provider's own time-out cannot end
    // the request and the overall limit of 3 s has to.
    for (auto& provider : v->apiProviders) provider.timeoutSeconds = 20;
    ASSERT_GT(Verify(v, std::nullopt, 1.0f), 0);
    ASSERT_EQ(events.completed.size(), 1u);
    EXPECT_EQ(events.completed[0].consensusCount, 3) << "the three that answered";
    EXPECT_TRUE(events.completed[0].isConsensusReached);
    EXPECT_TRUE(v->activeCoroutines.empty());
    EXPECT_EQ(engine::Http::InFlight(), 0) << "the stopped request's transfer is released";
    EXPECT_EQ(v->GetStatistics().apiStats.count(regiongate::GeoServices::DisplayName("ipinfo")), 0u)
        << "a stopped request never reports";
}

TEST_F(PreciseGeoVerificationTest, StoppingTheRequestsEndsTheWaitWithWhatHasArrived) {
    AnswerAll(Reply::Json("{}").After(std::chrono::seconds(20)));
    // Fallbacks are off so that a run without answers ends in the failure event checked below.
    auto* v = Make([](PreciseGeoValidator& p) { p.enableFallbackStrategies = false; });
    for (auto& provider : v->apiProviders) provider.timeoutSeconds = 20;
    v->StartGeoValidation();
    // Providers start one per frame, so six frames are enough to have the four requests running,
    // and the 20 s delay keeps them unanswered.
    runtime.RunFrames(6, 0.25f);
    ASSERT_EQ(v->activeCoroutines.size(), 4u);
    engine::LogCapture log;
    v->StopAllVerifications();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[GeoValidator] 所有验证已停止"));
    EXPECT_FALSE(v->isVerificationInProgress);
    EXPECT_TRUE(v->activeCoroutines.empty());
    // Stopping clears the flag and the active list at once, but the waiting verification needs
    // further frames to see that nothing arrived and to report its failure. Checking the event
    // right after the stop would be too early.
    runtime.RunFrames(4, 0.25f);
    EXPECT_EQ(events.failed, (std::vector<std::string>{"所有API请求都失败了"}));
    EXPECT_EQ(engine::Http::InFlight(), 0);
}

TEST_F(PreciseGeoVerificationTest, NoUsableProviderFailsAtOnce) {
    auto* v = Make([](PreciseGeoValidator& p) {
        p.apiProviders = GetDefaultAPIProviders();
        for (auto& provider : p.apiProviders) provider.isActive = false;
    });
    v->StartGeoValidation();
    // No frame has run yet: the failure is reported from within the start call. The attempt still
    // counts in totalVerifications, and progress still ends at 1, with the failure text.
    EXPECT_FALSE(v->isVerificationInProgress);
    EXPECT_EQ(events.failed, (std::vector<std::string>{"没有可用的API提供商"}));
    EXPECT_EQ(events.progress.back(), (std::pair<float, std::string>(1.0f, "验证失败")));
    EXPECT_EQ(v->GetStatistics().totalVerifications, 1);
    EXPECT_EQ(RequestCount(), 0);
}

}  // namespace
}  // namespace precise::testing
