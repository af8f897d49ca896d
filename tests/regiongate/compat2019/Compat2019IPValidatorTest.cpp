// Whole Compat2019 verifications against local servers answering as the four services do:
// the weighted consensus and single best answer, block rule, cache, retries on game time,
// failures and fallbacks, events, the stored last result and the log.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/platform/Debug.h"
#include "support/RawControls.h"
#include "regiongate/compat2019/Compat2019IPValidator.h"
#include "regiongate/compat2019/Compat2019TestAnswers.h"
#include "regiongate/compat2019/RoundTripTime.h"
#include "regiongate/enhanced/LocalServicesFixture.h"

namespace compat2019 {
namespace {

using namespace testanswers;
using engine::LogLevel;
using engine::Settings;
using geotest::Reply;

// Every event of one validator, in order.
struct Events {
    // Filled by the listeners that Make attaches. A verification should end in exactly one entry
    // in either reached or failed, which outcomes() adds up.
    std::vector<MultiAPIVerification> reached;
    std::vector<std::string> failed;
    std::vector<float> progress;
    int outcomes() const { return static_cast<int>(reached.size() + failed.size()); }
};

// A test routes the answers it wants, calls Make, runs Verify and reads Outcome. The recorded
// events add up over all validators of a test, so one that verifies several times has to clear
// them in between.
class Compat2019ValidatorTest : public geotest::LocalServicesFixture {
protected:
    void SetUp() override {
        LocalServicesFixture::SetUp();
        for (const char* key : {"ip-api", "ipapi", "myip", "ipinfo"}) Server(key);
        FailAll();
    }

    // Every service refuses, unless a test routes it otherwise.
    void FailAll() {
        Server("ip-api").Route("/json/", Reply::Status(503));
        Server("ipapi").Route("/json/", Reply::Status(503));
        Server("myip").Route("/", Reply::Status(503));
        Server("ipinfo").Route("/json", Reply::Status(503));
    }
    int AllRequests() { return Requests("ip-api") + Requests("ipapi") + Requests("myip") + Requests("ipinfo"); }

    Compat2019IPValidator* Make(const std::function<void(Compat2019IPValidator&)>& setup = {}) {
        // The setup goes in through AddComponent's callback, so changed fields such as maxRetries
        // are in place when AddComponent returns.
        auto* v = engine::GameObject::Create("Validator")->AddComponent<Compat2019IPValidator>(
            [&](Compat2019IPValidator& c) {
                if (setup) setup(c);
            });
        // The listeners are attached after creation and before any start, because some outcomes
        // arrive inside StartVerification itself. They hold the fixture's this pointer.
        v->OnConsensusReached.AddListener([this](const MultiAPIVerification& r) { events.reached.push_back(r); });
        v->OnVerificationFailed.AddListener([this](const std::string& e) { events.failed.push_back(e); });
        v->OnProgressUpdate.AddListener([this](float p) { events.progress.push_back(p); });
        return v;
    }
    // Starts a verification and runs frames until it is over; the frames run.
    int Verify(Compat2019IPValidator* v, float dt = 0.25f) {
        v->StartVerification();
        // A cached result or a lack of active services ends the verification within the call, so 0
        // means that no frame was needed.
        if (!v->isVerifying) return 0;
        return RunUntil([v] { return !v->isVerifying; }, dt);
    }
    // Expects one reached event and no failure. If none came, it returns an empty record, so the
    // checks that follow fail instead of reading from an empty vector. The reference points into
    // events.reached and is good only until that list changes. A best single answer arrives by
    // this event too, so reaching it does not by itself mean a consensus.
    const MultiAPIVerification& Outcome() {
        EXPECT_EQ(events.reached.size(), 1u);
        EXPECT_TRUE(events.failed.empty());
        static const MultiAPIVerification none;
        return events.reached.empty() ? none : events.reached.back();
    }
    // A consensus stored in the cache `hoursAgo` hours ago.
    void StoreCache(const std::string& city, double hoursAgo) {
        // Writes the two settings the validator reads, the record and its time, so a test can
        // spoil either one on its own.
        MultiAPIVerification r;
        r.success = true;
        r.city = city;
        r.confidence = 0.9f;
        r.voteCount = 3;
        r.consensusReached = true;
        r.accessAllowed = true;
        r.sources = {"IP-API.com"};
        Settings::SetString("IPValidation_CacheData", engine::json::RecordToJson(r));
        // The hours are fractional, and a floating-point duration does not convert implicitly to
        // the clock's integer ticks, hence the cast.
        auto when = regiongate::Now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                         std::chrono::duration<double, std::ratio<3600>>(hoursAgo));
        Settings::SetString("IPValidation_CacheTime", FormatRoundTrip(when));
    }

    Events events;
};

TEST_F(Compat2019ValidatorTest, OneIpApiAnswerReachesAConsensusOnItsOwn) {
    Server("ip-api").Route("/json/", Reply::Json(IpApi("宁波", "浙江省")));
    engine::LogCapture log;
    auto* v = Make();
    // Retry waits run on game time, so steps of two seconds bring the three refusing services
    // through their attempts in few frames.
    ASSERT_GT(Verify(v, 2.0f), 0);
    const auto& r = Outcome();
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.city, "宁波");
    EXPECT_EQ(r.province, "浙江省");
    EXPECT_EQ(r.country, "中国");
    EXPECT_EQ(r.ip, "123.112.0.1");
    // A consensus raises the average by a tenth, with 1 as the ceiling: 0.85 x 1.1 = 0.935, which
    // the report below rounds to 94%.
    EXPECT_FLOAT_EQ(r.confidence, std::min(0.85f * 1.1f, 1.0f));
    // The count is the weight of IP-API and not the number of answers, which is how a single
    // service can meet the required 2.
    EXPECT_EQ(r.voteCount, 3);
    EXPECT_TRUE(r.consensusReached);
    EXPECT_FALSE(r.isBlocked);
    EXPECT_TRUE(r.accessAllowed);
    EXPECT_EQ(r.sources, (std::vector<std::string>{"IP-API.com"}));
    EXPECT_TRUE(std::regex_match(r.timestamp, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << r.timestamp;
    ASSERT_TRUE(v->GetLastResult());
    EXPECT_EQ(v->GetLastResult()->city, "宁波");

    // Cached as JSON members in the record's order, with a round-trip time.
    std::string cached = Settings::GetString("IPValidation_CacheData");
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and with it the order of the members.
    EXPECT_EQ(cached.rfind(R"({"success":true,"ip":"123.112.0.1","city":"宁波","province":"浙江省","country":"中国",)", 0),
              0u)
        << cached;
    EXPECT_NE(cached.find(R"("sources":["IP-API.com"],"voteCount":3,"consensusReached":true,"isBlocked":false,)"
                          R"("accessAllowed":true,"blockedReason":"","timestamp":")"),
              std::string::npos)
        << cached;
    EXPECT_TRUE(ParseDateTime(Settings::GetString("IPValidation_CacheTime")));

    EXPECT_TRUE(log.Contains(LogLevel::Info, "IP-API.com 验证成功: 宁波"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "IPAPI.co 请求失败: "));
    EXPECT_TRUE(log.Contains("=== 验证结果 ===\n城市: 宁波\n省份: 浙江省\n国家: 中国\nIP: 123.112.0.1\n置信度: 94%\n"
                             "投票数: 3\n达成共识: True\n数据源: IP-API.com\n是否屏蔽: False\n允许访问: True"));
    // The reason line is left out of the report unless the city is blocked.
    EXPECT_FALSE(log.Contains("屏蔽原因"));
}

TEST_F(Compat2019ValidatorTest, OneMyIpAnswerIsOnlyTheBestSingleResult) {
    Server("myip").Route("/", Reply::Json(R"({"ip":"1.2.3.4","country":"China","cc":"CN","city":"Beijing"})"));
    engine::LogCapture log;
    auto* v = Make();
    Verify(v, 2.0f);
    const auto& r = Outcome();
    EXPECT_EQ(r.city, "Beijing") << "MyIP cities are not translated";
    // The block list holds Chinese names, so an untranslated "Beijing" does not match 北京.
    EXPECT_FALSE(r.isBlocked);
    // Below the required weight the best answer is used with its confidence cut by a fifth: 0.7 x
    // 0.8 = 0.56, in place of the raise for a consensus.
    EXPECT_FLOAT_EQ(r.confidence, 0.7f * 0.8f);
    EXPECT_EQ(r.voteCount, 1);
    EXPECT_FALSE(r.consensusReached);
    EXPECT_EQ(r.sources, (std::vector<std::string>{"MyIP.com"}));
    EXPECT_TRUE(log.Contains("使用单个最佳结果: MyIP.com - Beijing"));
    EXPECT_FALSE(Settings::HasKey("IPValidation_CacheData")) << "a single answer is not cached";
}

TEST_F(Compat2019ValidatorTest, AnIpinfoXianIsTranslatedAndBlocked) {
    Server("ipinfo").Route("/json", Reply::Json(IpInfo("Xi'an City")));
    engine::LogCapture log;
    auto* v = Make();
    Verify(v, 2.0f);
    const auto& r = Outcome();
    EXPECT_EQ(r.city, "西安");
    EXPECT_TRUE(r.consensusReached) << "weight 2 meets the required 2";
    // A blocked city is still a successful outcome and arrives by the reached event; the refusal
    // shows in isBlocked and accessAllowed, not in a failure.
    EXPECT_TRUE(r.isBlocked);
    EXPECT_FALSE(r.accessAllowed);
    // Blocking halves the confidence after the raise: 0.75 x 1.1 x 0.5 = 0.4125.
    EXPECT_FLOAT_EQ(r.confidence, 0.75f * 1.1f * 0.5f);
    EXPECT_EQ(r.blockedReason, "城市 西安 在屏蔽列表中");
    EXPECT_TRUE(log.Contains("\n是否屏蔽: True\n允许访问: False\n屏蔽原因: 城市 西安 在屏蔽列表中"));
}

TEST_F(Compat2019ValidatorTest, WeightsAddUpAcrossServices) {
    // 北京 from IP-API (3 x 0.85) and ipapi (2 x 0.8); 杭州 from ipinfo (2 x 0.75).
    Server("ip-api").Route("/json/", Reply::Json(IpApi("北京市")));
    Server("ipapi").Route("/json/", Reply::Json(IpapiCo("Beijing")));
    Server("ipinfo").Route("/json", Reply::Json(IpInfo("Hangzhou")));
    Server("myip").Route("/", Reply::Json(MyIp()));
    auto* v = Make();
    Verify(v, 2.0f);
    const auto& r = Outcome();
    EXPECT_EQ(r.city, "北京");
    EXPECT_EQ(r.voteCount, 5);
    // The weighted average is (2.55 + 1.6) / 5 = 0.83; the raise gives 0.913 and the block on 北京
    // halves it to 0.4565.
    EXPECT_FLOAT_EQ(r.confidence, (0.85f * 3 + 0.8f * 2) / 5 * 1.1f * 0.5f);
    EXPECT_EQ(r.sources, (std::vector<std::string>{"IP-API.com", "IPAPI.co"}));
    EXPECT_EQ(r.province, "北京市") << "from the first answer of the vote";
    // All four valid answers are kept, including those that lost the vote and the one from MyIP
    // that names only a country.
    EXPECT_EQ(v->currentResults.size(), 4u);
}

TEST_F(Compat2019ValidatorTest, EqualWeightsGoToTheHigherAverageConfidence) {
    // Neither city is translated or blocked. Both votes weigh 2, so the 0.8 of ipapi decides
    // against the 0.75 of ipinfo.
    Server("ipapi").Route("/json/", Reply::Json(IpapiCo("Ningbo")));
    Server("ipinfo").Route("/json", Reply::Json(IpInfo("Wenzhou")));
    auto* v = Make();
    Verify(v, 2.0f);
    EXPECT_EQ(Outcome().city, "Ningbo");
    EXPECT_FLOAT_EQ(Outcome().confidence, 0.8f * 1.1f);
}

TEST_F(Compat2019ValidatorTest, TheBlockListComparesNormalisedCitiesExactly) {
    auto* v = Make();
    EXPECT_TRUE(v->IsCityBlocked("北京市"));
    EXPECT_TRUE(v->IsCityBlocked(" 上 海 "));
    EXPECT_FALSE(v->IsCityBlocked("Beijing"));
    // The whole name has to match; a longer name that begins with a blocked city does not.
    EXPECT_FALSE(v->IsCityBlocked("北京海淀"));
    EXPECT_FALSE(v->IsCityBlocked(""));
    engine::LogCapture log;
    v->AddBlockedCity("宁波");
    v->AddBlockedCity("宁波");
    // The list starts with 15 cities, and the second call adds no duplicate.
    EXPECT_EQ(v->GetBlockedCities().size(), 16u);
    EXPECT_TRUE(v->IsCityBlocked("宁波市"));
    v->RemoveBlockedCity("宁波");
    v->RemoveBlockedCity("宁波");
    EXPECT_FALSE(v->IsCityBlocked("宁波"));
    // One line for the add and one for the remove: the repeated calls change nothing and log
    // nothing.
    EXPECT_EQ(log.entries().size(), 2u);
    EXPECT_TRUE(log.Contains("已添加屏蔽城市: 宁波"));
    EXPECT_TRUE(log.Contains("已移除屏蔽城市: 宁波"));
}

TEST_F(Compat2019ValidatorTest, TestCityBlockingListsEightCities) {
    auto* v = Make();
    // The capture starts after Make, so that the exact comparison below sees only the lines of
    // TestCityBlocking.
    engine::LogCapture log;
    v->TestCityBlocking();
    std::vector<std::string> lines;
    for (const auto& e : log.entries()) lines.push_back(e.message);
    EXPECT_EQ(lines, (std::vector<std::string>{"北京: 已屏蔽", "上海: 已屏蔽", "广州: 已屏蔽", "深圳: 已屏蔽", "杭州: 已屏蔽",
                                               "成都: 已屏蔽", "重庆: 已屏蔽", "武汉: 已屏蔽"}));
    // The eight cities reported are fixed: one taken off the block list is still listed, now as
    // not blocked.
    v->RemoveBlockedCity("杭州");
    log.Clear();
    v->TestCityBlocking();
    EXPECT_TRUE(log.Contains("杭州: 未屏蔽"));
}

TEST_F(Compat2019ValidatorTest, AValidCacheAnswersWithoutAnyRequest) {
    // Within the six-hour limit; the next test takes 6.5 hours as expired.
    StoreCache("宁波", 5.5);
    engine::LogCapture log;
    auto* v = Make();
    v->StartVerification();
    // The cached outcome arrives inside the call, before any frame.
    EXPECT_FALSE(v->isVerifying);
    EXPECT_EQ(Outcome().city, "宁波");
    // The per-service steps are missing because no service was asked.
    EXPECT_EQ(events.progress, (std::vector<float>{0.1f, 1.0f}));
    EXPECT_TRUE(log.Contains("使用缓存验证结果"));
    // A request sent by mistake gets a few frames to reach a server before the count is checked.
    Frames(3);
    EXPECT_EQ(AllRequests(), 0);
    EXPECT_EQ(v->GetLastResult()->city, "宁波");
}

// A name for the failure message and a step that leaves the cache in one unusable state.
struct StaleCache {
    const char* name;
    std::function<void()> store;
};

TEST_F(Compat2019ValidatorTest, AnExpiredOrBrokenCacheIsNotUsed) {
    // Apart from the first case, each one stores a good one-hour-old cache and then spoils a
    // single part, so that only this part can be the reason for the refusal.
    std::vector<StaleCache> cases = {
        {"older than six hours", [this] { StoreCache("宁波", 6.5); }},
        {"an unreadable time", [this] {
             StoreCache("宁波", 1);
             Settings::SetString("IPValidation_CacheTime", "not a time");
         }},
        {"no time", [this] {
             StoreCache("宁波", 1);
             Settings::DeleteKey("IPValidation_CacheTime");
         }},
        {"unreadable data", [this] {
             StoreCache("宁波", 1);
             Settings::SetString("IPValidation_CacheData", "{\"success\":tr");
         }},
        {"an unsuccessful outcome", [this] {
             StoreCache("宁波", 1);
             Settings::SetString("IPValidation_CacheData", R"({"success":false,"city":"宁波"})");
         }},
    };
    // A city other than the cached one, so that the outcome shows where it came from.
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    for (const auto& c : cases) {
        // Both settings are written anew each time, because the consensus of the case before has
        // put a valid cache there.
        c.store();
        events = {};
        auto* v = Make([](Compat2019IPValidator& x) { x.maxRetries = 0; });
        // The server's count runs on over the cases, so each one compares with the value before
        // its own start.
        int before = Requests("ip-api");
        Verify(v, 2.0f);
        EXPECT_EQ(Requests("ip-api"), before + 1) << c.name;
        ASSERT_EQ(events.reached.size(), 1u) << c.name;
        EXPECT_EQ(events.reached[0].city, "温州") << c.name;
        // The old validator goes, with a frame for the destruction to take effect, before the next
        // case makes its own.
        engine::Destroy(v->gameObject());
        Frames(1);
    }
}

TEST_F(Compat2019ValidatorTest, CachingOffNeitherReadsNorWrites) {
    // The cache is fresh and would normally answer. 温州 as the outcome shows it was not read, and
    // 宁波 still in the settings shows it was not overwritten.
    StoreCache("宁波", 1);
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    auto* v = Make([](Compat2019IPValidator& x) { x.enableCache = false; });
    Verify(v, 2.0f);
    EXPECT_EQ(Outcome().city, "温州");
    EXPECT_NE(Settings::GetString("IPValidation_CacheData").find("宁波"), std::string::npos);
}

TEST_F(Compat2019ValidatorTest, RequestAddressesGetATickStampAndTheHeaders) {
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    auto* v = Make([](Compat2019IPValidator& x) { x.maxRetries = 0; });
    Verify(v, 2.0f);
    std::regex ticks(R"(_t=\d{18,})");
    auto ipApi = Server("ip-api").LastRequest("/json/");
    // This address already has a query, so the stamp is joined with "&". For the other three the
    // stamp is the whole query.
    EXPECT_TRUE(std::regex_match(ipApi.query, std::regex(R"(lang=zh-CN&fields=status,country,regionName,city,query&_t=\d{18,})")))
        << ipApi.query;
    EXPECT_TRUE(std::regex_match(Server("ipapi").LastRequest("/json/").query, ticks)) << "joined with ?";
    EXPECT_TRUE(std::regex_match(Server("myip").LastRequest("/").query, ticks));
    EXPECT_TRUE(std::regex_match(Server("ipinfo").LastRequest("/json").query, ticks));
    for (const char* key : {"ip-api", "myip", "ipinfo"}) {
        auto r = Server(key).Requests().at(0);
        EXPECT_EQ(r.Header("User-Agent"), "Compat2019-Validator/1.0") << key;
        EXPECT_EQ(r.Header("Accept"), "application/json") << key;
    }
    auto ipapi = Server("ipapi").Requests().at(0);
    EXPECT_EQ(ipapi.Header("User-Agent"), "Mozilla/5.0");
    EXPECT_EQ(ipapi.Header("Accept"), "application/json");
}

TEST_F(Compat2019ValidatorTest, AFailingServiceIsRetriedWithGrowingWaitsOnGameTime) {
    // The second reply arrives in good order but names no city. It uses up an attempt just as the
    // 500 does, and the third one succeeds.
    Server("ipinfo").RouteSequence("/json", {Reply::Status(500), Reply::Json(kIpapiRateLimited), Reply::Json(IpInfo("温州"))});
    auto* v = Make();
    v->StartVerification();
    // The first request is taken as sent at the start. After that, the time is noted whenever the
    // server has seen more requests than the list holds.
    std::vector<double> sentAt = {engine::Time::time};
    int frames = RunUntil([&] {
        if (Requests("ipinfo") > static_cast<int>(sentAt.size())) sentAt.push_back(engine::Time::time);
        return !v->isVerifying;
    }, 0.125f);
    ASSERT_GT(frames, 0);
    ASSERT_EQ(sentAt.size(), 3u);
    // The bounds allow for the frames and the reply time on top of the wait: at least half a
    // second before the second attempt, at least a second before the third.
    EXPECT_GE(sentAt[1] - sentAt[0], 0.5);
    EXPECT_LT(sentAt[1] - sentAt[0], 1.0);
    EXPECT_GE(sentAt[2] - sentAt[1], 1.0);
    EXPECT_EQ(Outcome().city, "温州");
    EXPECT_EQ(Requests("ip-api"), 3) << "the other services ran out of attempts meanwhile";
    EXPECT_EQ(Requests("myip"), 3);
}

TEST_F(Compat2019ValidatorTest, EveryFailureEndsInTheFailureEvent) {
    Server("ip-api").Route("/json/", Reply::Json(kIpApiFailure));
    // A different breakage for each attempt: a closed connection, bytes that are not HTTP, and a
    // truncated body.
    Server("ipapi").RouteSequence("/json/", {Reply::Close(), Reply::Raw("\x16\x03\x01 not http"),
                                             Reply::Truncated(IpapiCo("杭州"), 5000)});
    // About two million opening braces. The log below reports a failed request and not an invalid
    // response, so the body is refused before it gets to a parser.
    Server("myip").Route("/", Reply::Json(std::string(2 << 20, '{')));
    Server("ipinfo").Route("/json", Reply::Json(R"({"ip":"1.2.3.4","city":)"));
    engine::LogCapture log;
    auto* v = Make();
    ASSERT_GT(Verify(v, 2.0f), 0);
    EXPECT_EQ(events.reached.size(), 0u);
    EXPECT_EQ(events.failed, (std::vector<std::string>{"所有API验证都失败了"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "验证失败: 所有API验证都失败了"));
    // The wording separates two failures: here an answer came but held no usable city, while the
    // other two services count as failed requests.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "IP-API.com 验证失败: 无效响应"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "IPAPI.co 请求失败: "));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "MyIP.com 请求失败: "));
    EXPECT_EQ(AllRequests(), 12) << "three attempts each";
    EXPECT_FALSE(v->GetLastResult());
}

// At 100 hours the cache is too old to be used up front, so the services are asked first. Once all
// have failed it still serves: the error is logged, but listeners get the cached outcome and no
// failure event.
TEST_F(Compat2019ValidatorTest, AFailureFallsBackOnACacheOfAnyAge) {
    StoreCache("宁波", 100);
    engine::LogCapture log;
    auto* v = Make();
    Verify(v, 2.0f);
    EXPECT_EQ(Outcome().city, "宁波");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "验证失败: 所有API验证都失败了"));
    EXPECT_TRUE(log.Contains("使用上次缓存的结果"));
    EXPECT_EQ(v->GetLastResult()->city, "宁波");
}

TEST_F(Compat2019ValidatorTest, NoActiveServiceFailsAtOnce) {
    auto* v = Make([](Compat2019IPValidator& x) {
        for (auto& api : x.freeAPIs) api.isActive = false;
    });
    v->StartVerification();
    // The failure arrives inside the call, so the validator is free again at once.
    EXPECT_FALSE(v->isVerifying);
    EXPECT_EQ(events.failed, (std::vector<std::string>{"没有可用的API"}));
    EXPECT_EQ(AllRequests(), 0);
}

TEST_F(Compat2019ValidatorTest, ProgressRisesPerFinishedService) {
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    auto* v = Make([](Compat2019IPValidator& x) { x.maxRetries = 0; });
    Verify(v);
    // The start reports 0.1, and each of the four services adds 0.7 / 4 = 0.175 when it is
    // finished, up to 0.8; the outcome brings 1.0. A refused service counts as finished as well,
    // as three of them are here.
    std::vector<float> expected = {0.1f, 0.275f, 0.45f, 0.625f, 0.8f, 1.0f};
    ASSERT_EQ(events.progress.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(events.progress[i], expected[i]) << i;
}

TEST_F(Compat2019ValidatorTest, ServicesAnsweringAtOnceFinishInAFewFramesNotAtTheTimeOut) {
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    Server("ipapi").Route("/json/", Reply::Json(IpapiCo("温州")));
    Server("myip").Route("/", Reply::Json(MyIp()));
    Server("ipinfo").Route("/json", Reply::Json(IpInfo("温州")));
    auto* v = Make();
    // At a second a frame the 20-second time-out would take 20 frames.
    int frames = Verify(v, 1.0f);
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 3);
    EXPECT_EQ(Outcome().city, "温州");
    // IP-API, ipapi and ipinfo agree, 3 + 2 + 2; MyIP names no city and adds nothing to 温州.
    EXPECT_EQ(Outcome().voteCount, 7);
}

TEST_F(Compat2019ValidatorTest, OneByOneAsksInOrderAndStopsAtTheTimeOut) {
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    Server("ipapi").Route("/json/", Reply::Json(IpapiCo("Wenzhou")));
    engine::LogCapture log;
    auto* v = Make([](Compat2019IPValidator& x) {
        x.enableParallelRequests = false;
        // With no time at all the first service is still asked, because the limit stops the later
        // ones and not the first.
        x.verificationTimeout = 0;
    });
    Verify(v);
    EXPECT_EQ(Requests("ip-api"), 1);
    EXPECT_EQ(Requests("ipapi"), 0) << "the time was up after the first service";
    // The time-out is logged twice, as a warning and as an information line. It does not fail the
    // verification: the answers so far go to the vote, and the weight of IP-API is enough.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "验证超时"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "验证超时"));
    EXPECT_EQ(Outcome().city, "温州");
}

TEST_F(Compat2019ValidatorTest, OneByOneGivesTheSameOutcome) {
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    // "Wenzhou" has no translation, so it forms a vote of its own. 温州市 normalises to 温州 and joins
    // IP-API, giving 3 + 2 = 5.
    Server("ipapi").Route("/json/", Reply::Json(IpapiCo("Wenzhou")));
    Server("ipinfo").Route("/json", Reply::Json(IpInfo("温州市")));
    auto* v = Make([](Compat2019IPValidator& x) {
        x.enableParallelRequests = false;
        x.maxRetries = 0;
    });
    Verify(v);
    EXPECT_EQ(Outcome().voteCount, 5);
    EXPECT_EQ(Outcome().sources, (std::vector<std::string>{"IP-API.com", "IPInfo.io"}));
    EXPECT_EQ(AllRequests(), 4);
}

TEST_F(Compat2019ValidatorTest, ASecondStartWhileVerifyingIsRefused) {
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    auto* v = Make([](Compat2019IPValidator& x) { x.maxRetries = 0; });
    engine::LogCapture log;
    v->StartVerification();
    v->StartVerification();
    // A forced run is refused as well while one is going, which accounts for the second warning.
    v->ForceRevalidation();
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "验证正在进行中..."));
    RunUntil([v] { return !v->isVerifying; });
    EXPECT_EQ(events.outcomes(), 1);
    // Four requests, one per service, show that the refused starts sent nothing.
    EXPECT_EQ(AllRequests(), 4);
}

TEST_F(Compat2019ValidatorTest, ForceRevalidationClearsTheCacheAndAsksAgain) {
    StoreCache("宁波", 1);
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    engine::LogCapture log;
    auto* v = Make([](Compat2019IPValidator& x) { x.maxRetries = 0; });
    // The stored cache is fresh enough to answer, so it has to be cleared first for the services
    // to be asked.
    v->TestForceValidation();
    EXPECT_TRUE(log.Contains("缓存已清除"));
    RunUntil([v] { return !v->isVerifying; });
    EXPECT_EQ(Outcome().city, "温州");
    EXPECT_NE(Settings::GetString("IPValidation_CacheData").find("温州"), std::string::npos) << "the new consensus";
}

TEST_F(Compat2019ValidatorTest, CacheStatusReportsTheCityAndWholeHours) {
    auto* v = Make();
    engine::LogCapture log;
    v->ShowCacheStatus();
    EXPECT_TRUE(log.Contains("缓存无效或已过期"));
    StoreCache("宁波", 2.75);
    v->ShowCacheStatus();
    // Hours are cut down and not rounded: 2.75 shows as 2.0, where rounding would give 3.0.
    EXPECT_TRUE(log.Contains("缓存有效: 宁波 (2.0小时前)"));
    v->ClearCache();
    EXPECT_FALSE(Settings::HasKey("IPValidation_CacheData"));
    EXPECT_FALSE(Settings::HasKey("IPValidation_CacheTime"));
    log.Clear();
    v->ShowCacheStatus();
    EXPECT_TRUE(log.Contains("缓存无效或已过期"));
}

TEST_F(Compat2019ValidatorTest, TheLastResultOutlivesTheComponent) {
    EXPECT_FALSE(Settings::HasKey("Compat2019IPValidator_Cache"));
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    auto* v = Make([](Compat2019IPValidator& x) { x.maxRetries = 0; });
    // Making the component is enough to create this setting; no verification has run yet.
    EXPECT_EQ(Settings::GetString("Compat2019IPValidator_Cache"), "{}");
    Verify(v);
    engine::Destroy(v->gameObject());
    Frames(1);
    // Read after the component is destroyed, so the result is in the settings and no longer
    // depends on the object.
    EXPECT_NE(Settings::GetString("IPValidation_LastResult").find(R"("city":"温州")"), std::string::npos);

    Settings::SetString("Compat2019IPValidator_Cache", "kept");
    auto* again = Make();
    // The new validator has not verified anything; its last result can only come from the
    // settings.
    ASSERT_TRUE(again->GetLastResult());
    EXPECT_EQ(again->GetLastResult()->city, "温州");
    EXPECT_TRUE(again->GetLastResult()->consensusReached);
    EXPECT_EQ(Settings::GetString("Compat2019IPValidator_Cache"), "kept") << "only created when absent";
}

TEST_F(Compat2019ValidatorTest, AnUnreadableStoredResultIsIgnored) {
    Settings::SetString("IPValidation_LastResult", R"({"success":"yes")");
    auto* v = Make();
    EXPECT_FALSE(v->GetLastResult());
    engine::Destroy(v->gameObject());
    Frames(1);
    // Destroying a validator without a result leaves the stored text alone, even though it could
    // not be read.
    EXPECT_EQ(Settings::GetString("IPValidation_LastResult"), R"({"success":"yes")") << "nothing to store";
}

TEST_F(Compat2019ValidatorTest, RawDataKeepsTheFirstTwoHundredCharacters) {
    std::string padding(300, 'x');
    std::string body = IpApi("温州", "浙江省");
    // Inserted before the last character, the closing brace, so the padding becomes one more
    // member of the same object.
    body.insert(body.size() - 1, R"(,"pad":")" + padding + "\"");
    Server("ip-api").Route("/json/", Reply::Json(body));
    auto* v = Make([](Compat2019IPValidator& x) { x.maxRetries = 0; });
    Verify(v);
    ASSERT_EQ(v->currentResults.size(), 1u);
    const std::string& raw = v->currentResults[0].rawData;
    // 200 characters, seven of them three-byte Chinese ones, then the ellipsis.
    ASSERT_EQ(raw.size(), 200u + 7 * 2 + 3);
    // The cut counts characters, not bytes: 200 of them take 214 bytes here, and no Chinese
    // character is split.
    EXPECT_EQ(raw.substr(0, 214), body.substr(0, 214));
    EXPECT_TRUE(raw.ends_with("x..."));
}

TEST_F(Compat2019ValidatorTest, QuietLogsLeaveOnlyTheUnmarkedLines) {
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    engine::LogCapture log;
    auto* v = Make([](Compat2019IPValidator& x) {
        x.showDebugLogs = false;
        x.maxRetries = 0;
    });
    Verify(v);
    EXPECT_EQ(Outcome().city, "温州");
    // Even the warnings about the three refusing services are silenced, so a successful run logs
    // nothing.
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
// A service's text cannot start a forged line or a terminal sequence in the log or the cache;
// only the validator's own report spans several lines.
TEST_F(Compat2019ValidatorTest, ForgedAnswersAreEscapedBeforeTheyAreLoggedOrStored) {
    // The city carries an escape sequence that would clear a terminal, and the province a line
    // break followed by a line that looks like the report's own "not blocked".
    Server("ip-api").Route("/json/", Reply::Json(IpApi("宁波\x1b[2J", "浙江省\r\n是否屏蔽: False")));
    engine::LogCapture log;
    auto* v = Make();
    ASSERT_GT(Verify(v, 2.0f), 0);
    const engine::LogEntry* raw = testsupport::FirstLineWithRawControl(log, true);
    // The message is streamed only when the check fails, and then raw is not null.
    EXPECT_EQ(raw, nullptr) << raw->message;
    EXPECT_FALSE(log.Contains("\n是否屏蔽: False\n是否屏蔽")) << "a forged report line";
    // The stored texts are checked as well, because a later run reads them back and reports from
    // them.
    EXPECT_FALSE(testsupport::HasRawControl(Settings::GetString("IPValidation_CacheData")));
    EXPECT_FALSE(testsupport::HasRawControl(Settings::GetString("IPValidation_LastResult")));
}

}  // namespace compat2019
