// Asking one provider: retries with their waits on game time, every kind of failed
// attempt, and API keys that never reach a log line or a stored value.
#include <gtest/gtest.h>

#include <algorithm>

#include "PreciseGeoTestSupport.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "support/LocalTlsServer.h"

namespace precise::testing {
namespace {

// Drives verifications against local fake servers, mostly with a single provider, and follows the
// attempts, waits, counters and log lines to the final event. Replies are routed first, then the
// validator is made, then Verify runs it to its end; a test that needs to look between frames
// starts it and steps the runtime itself. Two sets of figures must be kept apart. The counters on
// a provider rise with each attempt, while the statistics get one final record per verification.
class PreciseGeoRequestTest : public PreciseGeoFixture {
protected:
    // A validator asking only `provider`, without fallbacks.
    PreciseGeoValidator* MakeWith(APIProvider provider) {
        return Make([&](PreciseGeoValidator& p) {
            p.apiProviders = {provider};
            p.enableFallbackStrategies = false;
        });
    }
    // The provider's statistics after the verification; `saved` keeps the whole record.
    const APIStats& StatsOf(PreciseGeoValidator* v, const std::string& name) {
        // The returned reference points into this member, because a local copy would be gone when
        // the method returns. A later call overwrites the record, so an earlier reference then
        // shows the new figures. A name without statistics makes at() throw.
        saved = v->GetStatistics();
        return saved.apiStats.at(name);
    }
    VerificationStatistics saved;
};

TEST_F(PreciseGeoRequestTest, RetriesWaitOnGameTimeAndThenSucceed) {
    ipApi.RouteSequence("/json/", {Reply::Status(500), Reply::Status(503), Reply::Json(IpApiAnswer("天津"))});
    APIProvider provider = GetDefaultAPIProviders()[0];
    auto* v = MakeWith(provider);
    engine::LogCapture log;
    v->StartGeoValidation();
    // Three frames of 0.25 s add up to 0.75 s, which is less than the first wait of 1 s, so the
    // second request must not have gone out yet.
    runtime.RunFrames(3, 0.25f);
    ASSERT_EQ(ipApi.Requests().size(), 1u);
    // With game time stopped the wait never ends, however many frames run.
    engine::Time::timeScale = 0;
    runtime.RunFrames(20, 1.0f);
    EXPECT_EQ(ipApi.Requests().size(), 1u);
    // The time scale is shared engine state. The wait that stood still has to go on from here and
    // lead to the two remaining attempts.
    engine::Time::timeScale = 1;
    ASSERT_GT(RunUntilIdle(v, 5.0f), 0);
    EXPECT_EQ(ipApi.Requests().size(), 3u);
    const std::string name = provider.name;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[GeoValidator] " + name + " 第1次重试，等待1.0秒"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[GeoValidator] " + name + " 第2次重试，等待2.0秒"));
    ASSERT_EQ(events.completed.size(), 1u);
    EXPECT_EQ(events.completed[0].normalizedCity, "天津");
    // Two attempts failed and the third succeeded, so the provider counts 2 and 1, while the
    // statistics below see a single successful request.
    EXPECT_EQ(v->apiProviders[0].failureCount, 2);
    EXPECT_EQ(v->apiProviders[0].successCount, 1);
    EXPECT_NE(v->apiProviders[0].lastUsed, DateTime::min());
    const APIStats& stats = StatsOf(v, name);
    EXPECT_EQ(stats.totalRequests, 1) << "one final record per verification";
    EXPECT_EQ(stats.successfulRequests, 1);
}

struct RetryCase {
    int maxRetries;
    float retryDelay;
    std::vector<const char*> waits;
};
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.maxRetries << " retries after " << c.retryDelay << " s"; }

// Takes the helpers from the request fixture and adds only the parameter, which is why it uses
// WithParamInterface: TestWithParam would bring in a second ::testing::Test base.
class PreciseRetryScheduleTest : public PreciseGeoRequestTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(PreciseRetryScheduleTest, BacksOffByPowersOfTwoAndCallsBackOnce) {
    ipInfo.Route("/json", Reply::Status(500, "busy"));
    APIProvider provider = LocalProvider("P", ipInfo, "/json", GetParam().maxRetries);
    provider.retryDelay = GetParam().retryDelay;
    auto* v = MakeWith(provider);
    engine::LogCapture log;
    ASSERT_GT(Verify(v, std::nullopt, 2.0f), 0);
    // maxRetries counts the attempts after the first, so 2 retries make 3 requests.
    EXPECT_EQ(static_cast<int>(ipInfo.Requests().size()), GetParam().maxRetries + 1);
    std::vector<std::string> waits;
    for (const auto& e : log.entries())
        if (e.message.find(" 第") != std::string::npos) waits.push_back(e.message);
    // Asserted before the loop, which indexes both lists by the same i.
    ASSERT_EQ(waits.size(), GetParam().waits.size());
    for (size_t i = 0; i < waits.size(); ++i)
        EXPECT_EQ(waits[i],
                  "[GeoValidator] P 第" + std::to_string(i + 1) + "次重试，等待" + GetParam().waits[i] + "秒");
    // Retry lines are warnings too. With 2 retries there are 3 warnings, and taking off the 2
    // waits leaves the one line for the final failure.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) - static_cast<int>(waits.size()), 1) << "one failure line";
    EXPECT_TRUE(log.Contains("[GeoValidator] API P 请求失败: HTTP 500: "));
    EXPECT_EQ(v->apiProviders[0].failureCount, GetParam().maxRetries + 1);
    EXPECT_EQ(events.failed, (std::vector<std::string>{"所有API请求都失败了"}));
}

// The wait before retry n is retryDelay x 2^(n-1), so three retries from 1 s wait 1, 2 and 4 s.
// With no retries there is no wait line at all, and the first failure is final.
INSTANTIATE_TEST_SUITE_P(Schedules, PreciseRetryScheduleTest,
                         ::testing::Values(RetryCase{2, 1, {"1.0", "2.0"}}, RetryCase{3, 1, {"1.0", "2.0", "4.0"}},
                                           RetryCase{1, 0.5f, {"0.5"}}, RetryCase{0, 1, {}}));

TEST_F(PreciseGeoRequestTest, TimedOutAttemptsAreRetriedAndReportedOnce) {
    // The reply comes after 5 s and the timeout is 1 s, so the first attempt and its one retry
    // both run out of time.
    ipInfo.Route("/json", Reply::Json(IpInfoAnswer("Beijing")).After(std::chrono::seconds(5)));
    APIProvider provider = LocalProvider("Slow", ipInfo, "/json", 1);
    provider.timeoutSeconds = 1;
    auto* v = MakeWith(provider);
    engine::LogCapture log;
    ASSERT_GT(Verify(v, std::nullopt, 2.0f), 0);
    EXPECT_EQ(ipInfo.Requests().size(), 2u);
    int failureLines = 0;
    // rfind with position 0 can only match at the start of the message, so this counts lines
    // beginning with the prefix. The status after "HTTP " is left open.
    for (const auto& e : log.entries())
        failureLines += e.message.rfind("[GeoValidator] API Slow 请求失败: HTTP ", 0) == 0;
    EXPECT_EQ(failureLines, 1);
    // One failed request for the whole verification, against two failed attempts on the provider
    // in the next line.
    EXPECT_EQ(StatsOf(v, "Slow").failedRequests, 1);
    EXPECT_EQ(v->apiProviders[0].failureCount, 2);
    EXPECT_EQ(events.failed, (std::vector<std::string>{"所有API请求都失败了"}));
}

// Only the start of the error is compared. Where even the status is not fixed, as with garbage or
// a cut-off body, the expected text stops after "HTTP ".
struct FailureCase {
    const char* name;
    Reply reply;
    const char* errorStart;  // "HTTP ..." for a request error, the reader's reason otherwise
};
// Test listings name a case by its kind, not by its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PreciseFailedAttemptTest : public PreciseGeoRequestTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PreciseFailedAttemptTest, IsReportedAndNeverAnAnswer) {
    ipInfo.Route("/json", GetParam().reply);
    APIProvider provider = LocalProvider("P", ipInfo, "/json");
    // Ends the trickled reply, which is sent with pauses of 400 ms, before it is complete. The
    // provider makes a single attempt here, as the one failed request below shows.
    provider.timeoutSeconds = 1;
    auto* v = MakeWith(provider);
    engine::LogCapture log;
    ASSERT_GT(Verify(v, "1.2.3.4"), 0);
    EXPECT_EQ(events.failed, (std::vector<std::string>{"所有API请求都失败了"}));
    EXPECT_TRUE(events.completed.empty());
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, std::string("[GeoValidator] API P 请求失败: ") + GetParam().errorStart))
        << GetParam().name;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[GeoValidator] 验证失败: 所有API请求都失败了 (IP: 1.2.3.4)"));
    const APIStats& stats = StatsOf(v, "P");
    EXPECT_EQ(stats.failedRequests, 1);
    EXPECT_FLOAT_EQ(stats.successRate, 0);
    EXPECT_EQ(saved.totalVerifications, 1);
    EXPECT_EQ(saved.successfulVerifications, 0);
    // A failed answer must leave nothing behind that a later verification could take for a result.
    EXPECT_TRUE(v->validationCache.empty());
}

// 2 << 20 is 2,097,152, so the padding alone is 2 MiB. The city in front of it is valid, which
// leaves the size as the only reason to refuse the answer.
std::string Huge() { return R"({"city":"北京","pad":")" + std::string(2 << 20, 'x') + "\"}"; }

// The rows from "server error" to "slow trickle" fail as requests and report a status; the rest
// arrive in full and fail on their content. The 500 reply carries a valid city to show that the
// status decides before the body is read, and 204 is refused although it is a success code. The
// oversized reply is reported with status 200, since only its body is the problem.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PreciseFailedAttemptTest,
    ::testing::Values(FailureCase{"server error", Reply::Status(500, R"({"city":"北京"})"), "HTTP 500: "},
                      FailureCase{"not found", Reply::Status(404), "HTTP 404: "},
                      FailureCase{"no content", Reply::Status(204), "HTTP 204: "},
                      FailureCase{"closed", Reply::Close(), "HTTP 0: "},
                      FailureCase{"garbage", Reply::Raw("\x01\x02 garbage\r\n\r\n"), "HTTP "},
                      FailureCase{"truncated", Reply::Truncated(R"({"city":"北)", 400), "HTTP "},
                      FailureCase{"too large", Reply::Json(Huge()), "HTTP 200: "},
                      FailureCase{"slow trickle",
                                  Reply::Json(R"({"city":"北京"})").Trickle(std::chrono::milliseconds(400)), "HTTP "},
                      FailureCase{"plain text", Reply::Text("hello"), "城市信息为空"},
                      FailureCase{"json null city", Reply::Json(R"({"city":null})"), "城市信息为空"},
                      FailureCase{"wrong type", Reply::Json(R"({"city":["北京"]})"), "城市名包含无效字符: "},
                      FailureCase{"one character", Reply::Json(R"({"city":"京"})"), "城市名长度异常: 京"},
                      FailureCase{"invalid utf-8", Reply::Json("{\"city\":\"\xFF\xFE\xFD\"}"), "城市名包含无效字符: "},
                      FailureCase{"markup", Reply::Json(R"({"city":"<b>x</b>"})"), "城市名包含无效字符: "}),
    [](const auto& info) {
        // GoogleTest accepts only ASCII letters, digits and underscores in these names, so "too
        // large" becomes too_large. Names that differ only in other characters would collide, and
        // they must be unique. The cast is needed because isalnum is undefined for negative char
        // values.
        std::string n = info.param.name;
        std::replace_if(
            n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return n;
    });

TEST_F(PreciseGeoRequestTest, AFailedStatusIsRetriedAndKeepsTheServicesReason) {
    // The transport succeeds and the refusal is only in the body, yet it counts as a failed
    // attempt: one retry gives two requests and a failure count of 2.
    ipApi.Route("/json/", Reply::Json(R"({"status":"fail","message":"reserved range","query":"127.0.0.1"})"));
    APIProvider provider = GetDefaultAPIProviders()[0];
    provider.maxRetries = 1;
    auto* v = MakeWith(provider);
    engine::LogCapture log;
    ASSERT_GT(Verify(v, std::nullopt, 2.0f), 0);
    EXPECT_EQ(ipApi.Requests().size(), 2u);
    EXPECT_TRUE(log.Contains("[GeoValidator] API " + provider.name + " 请求失败: reserved range"));
    EXPECT_EQ(v->apiProviders[0].failureCount, 2);
}

// A service reached over TLS that sends the request on to plain http is a failed attempt, and
// nothing goes out in the clear.
TEST_F(PreciseGeoRequestTest, AnHttpsServiceRedirectingToHttpIsNotFollowed) {
    testsupport::LocalTlsServer tls;
    ipapiCo.Route("/json/", Reply::Json(IpapiCoAnswer("Tianjin")));
    // The target is the plain server routed above, which would answer with a valid city. If the
    // redirect were followed, the verification would succeed and that server would see a request.
    tls.Route("/json/", "302 Found", {{"Location", ipapiCo.Url("/json/")}});
    // Lets the client accept the test server's certificate. Without it the handshake would fail
    // first, and the redirect would never be reached; the request count of 1 below confirms that
    // it was.
    engine::Http::UseCertificateAuthorities(tls.certificateFile());
    APIProvider provider = GetDefaultAPIProviders()[1];
    provider.urlTemplate = tls.Url("/json/");
    provider.maxRetries = 0;
    auto* v = MakeWith(provider);
    engine::LogCapture log;
    ASSERT_GT(Verify(v, "5.6.7.8"), 0);
    engine::Http::UseCertificateAuthorities("");
    EXPECT_EQ(tls.RequestCount("/json/"), 1);
    EXPECT_TRUE(ipapiCo.Requests().empty());
    EXPECT_EQ(events.failed, (std::vector<std::string>{"所有API请求都失败了"}));
    EXPECT_EQ(v->apiProviders[0].failureCount, 1);
}

TEST_F(PreciseGeoRequestTest, OneBadServiceDoesNotSpoilTheOthers) {
    AnswerCities("北京", "Beijing", "Beijing", "Beijing");
    // The header announces 5 bytes but only 4 follow, so the body is cut short although the status
    // says 200.
    ipapiCo.Route("/json/", Reply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n{\"ci"));
    auto* v = Make();
    for (auto& p : v->apiProviders) p.maxRetries = 0;
    ASSERT_GT(Verify(v), 0);
    ASSERT_EQ(events.completed.size(), 1u);
    // Three answers are still enough for consensus, so the boost applies: 2.3 / 3 = 0.7667, times
    // 1.15 = 0.8817, halved = 0.4408.
    EXPECT_EQ(events.completed[0].consensusCount, 3);
    // (0.85 + 0.75 + 0.7) / 3 x 1.15, halved for the block.
    EXPECT_NEAR(events.completed[0].confidence, (0.85 + 0.75 + 0.7) / 3 * 1.15 / 2, 1e-6);
}

TEST_F(PreciseGeoRequestTest, TheKeyIsSentButNeverLoggedOrStored) {
    const std::string key = "K3y-SECRET-42";
    // The service echoes the key in its answer and in its error, as some do.
    ipGeolocation.RouteSequence(
        "/ipgeo", {Reply::Status(403, R"({"message":"apiKey=)" + key + R"( is over quota"})"),
                   Reply::Json(R"({"ip":"8.8.8.8","country_name":"China","state_prov":"Beijing","city":"Tianjin",)"
                               R"("note":"served for )" +
                               key + R"("})")});
    APIProvider provider = GetDefaultAPIProviders()[4];
    provider.apiKey = key;
    // One retry lets both replies be used: the first puts the key in an error, which could reach
    // the log, and the second puts it in a good answer, which is kept in the result and the cache.
    provider.maxRetries = 1;
    // The capture starts before the validator is made, so anything logged while it is set up is
    // searched as well.
    engine::LogCapture log;
    auto* v = MakeWith(provider);
    ASSERT_GT(Verify(v, std::nullopt, 2.0f), 0);
    ASSERT_EQ(ipGeolocation.Requests().size(), 2u);
    // Proves that the key really went out. Without this, the checks below could pass simply
    // because the key was never used.
    EXPECT_NE(ipGeolocation.Requests()[0].query.find("apiKey=" + key + "&ip=8.8.8.8&_t="), std::string::npos);
    ASSERT_EQ(events.completed.size(), 1u);
    EXPECT_EQ(events.completed[0].apiDetails[0].rawData.find(key), std::string::npos);
    runtime.DestroyAllNow();  // saves everything
    for (const auto& e : log.entries()) EXPECT_EQ(e.message.find(key), std::string::npos) << e.message;
    // Read after the validator is destroyed, so the search covers what it writes at its end.
    for (const char* k : {"GeoValidator_Cache", "GeoValidator_Statistics"})
        EXPECT_EQ(engine::Settings::GetString(k).find(key), std::string::npos) << k;
    // An empty value would pass the search above without showing anything, so there has to be a
    // stored cache.
    EXPECT_FALSE(engine::Settings::GetString("GeoValidator_Cache").empty());
}

}  // namespace
}  // namespace precise::testing
