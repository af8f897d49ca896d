/*
 * Drives the blocker component against a local HTTP server and a frame stepper, from reading one
 * provider's answer to the final decision. The fixture empties the default endpoint list and
 * records status lines and decisions through listeners; AddEndpoint pairs a server route with an
 * endpoint, and RunCheck steps frames until the check is over. The check starts at the first
 * frame, so endpoints and settings have to be in place before then. A further check on the same
 * blocker needs the recorded decisions cleared first. Some tests run no frames and call the
 * parser, the city test or the weighted vote directly.
 */
#include "regiongate/locationblocker/MultiAPILocationBlocker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "regiongate/common/GeoServices.h"
#include "support/HttpTestRuntime.h"
#include "support/LocalHttpServer.h"

namespace {

using locationblocker::APIEndpoint;
using locationblocker::DefaultAction;
using locationblocker::LocationData;
using locationblocker::MultiAPILocationBlocker;
using testsupport::Reply;

// An answer in Geolocation-DB's format.
std::string GeoDb(const std::string& city, const std::string& state) {
    // Both arguments are pasted in unescaped, so a quote or backslash in them changes the JSON
    // itself. The country stays China whatever city is passed.
    return R"({"country_code":"CN","country_name":"China","city":")" + city +
           R"(","postal":null,"latitude":31.0456,"longitude":121.3997,"IPv4":"101.227.0.1","state":")" + state + R"("})";
}

// An answer for an endpoint outside the key table: "city" and "region".
std::string Generic(const std::string& city, const std::string& region) {
    return R"({"city":")" + city + R"(","region":")" + region + R"("})";
}

// Members are destroyed in reverse order of declaration, so the frame runtime goes before the
// server that its requests talk to. The blocker is a plain pointer to a component created through
// its GameObject, and the fixture does not delete it.
class BlockerTest : public ::testing::Test {
protected:
    testsupport::LocalHttpServer server;
    testsupport::HttpTestRuntime frames;
    engine::LogCapture log;
    MultiAPILocationBlocker* blocker = nullptr;
    std::vector<std::string> statuses;
    std::vector<std::string> decisions;

    void SetUp() override {
        // Adding the component does not yet run the check, which leaves each test free to change
        // endpoints and limits after SetUp.
        blocker = engine::GameObject::Create("LocationBlocker")->AddComponent<MultiAPILocationBlocker>();
        // Without this the default endpoint would stay in the list and be asked alongside the
        // local routes.
        blocker->apiEndpoints.clear();
        blocker->OnStatusUpdate.AddListener([this](const std::string& m) { statuses.push_back(m); });
        blocker->OnCheckComplete.AddListener(
            [this](const std::string& d, const std::optional<LocationData>&, bool) { decisions.push_back(d); });
    }

    // The returned reference points into the blocker's vector, and the next call may reallocate
    // it. Use it at once, as the failure test does to shorten the timeout, and do not keep it
    // across another AddEndpoint.
    APIEndpoint& AddEndpoint(const std::string& name, Reply reply, int priority = 1) {
        server.Route("/" + name, std::move(reply));
        APIEndpoint e;
        e.name = name;
        e.url = server.Url("/" + name);
        e.priority = priority;
        e.timeout = 5;
        return blocker->apiEndpoints.emplace_back(e);
    }

    // Runs the check that starts at the first frame; the frames it took.
    int RunCheck() { return frames.RunUntil([this] { return !decisions.empty() && !blocker->isChecking; }); }

    // Compares the whole message, so a test using it pins the exact wording; CountSaying accepts a
    // fragment instead.
    bool Said(const std::string& message) const { return std::find(statuses.begin(), statuses.end(), message) != statuses.end(); }
    int CountSaying(const std::string& part) const {
        return static_cast<int>(std::count_if(statuses.begin(), statuses.end(),
                                              [&](const std::string& m) { return m.find(part) != std::string::npos; }));
    }
};

// ---- reading answers ----

TEST_F(BlockerTest, CityTestIsContainmentOverNamesAndNormalisedAliases) {
    // Xi'an, XIAN and Guang-Zhou match because case and punctuation do not count in the
    // comparison. The entry with doubled backslashes holds literal escape text, as the JSON reader
    // leaves it, and so matches no Chinese name.
    struct Case {
        const char* city;
        bool blocked;
    } cases[] = {
        {"Beijing", true},    {"北京市", true},   {"Xi'an", true},      {"XIAN", true},   {"Guang-Zhou", true},
        {"PEKÍN", true},      {"Ashburn", true},  {"Washington", true}, {"长春", true},   {"Tokyo", false},
        {"null", false},      {"", false},        {"\\u5317\\u4eac", false}, {"Paris", false}, {"Moscow", false},
    };
    for (const auto& c : cases) EXPECT_EQ(blocker->CheckIfBlocked(std::string(c.city), std::nullopt), c.blocked) << c.city;
    EXPECT_FALSE(blocker->CheckIfBlocked(std::nullopt, std::string("Beijing")));  // the region is not tested
}

TEST_F(BlockerTest, DefaultBlockListHasTheFifteenCitiesWithTheirAliases) {
    std::vector<size_t> lengths;
    for (const auto& city : blocker->blockedCities) lengths.push_back(city.alternativeNames.size());
    // The counts are compared in list order, so adding or removing one alias means changing the
    // number at that city's position, and reordering the cities breaks the test too.
    EXPECT_EQ(lengths, (std::vector<size_t>{13, 13, 16, 16, 14, 15, 15, 17, 15, 16, 16, 17, 18, 16, 16}));
    EXPECT_EQ(blocker->blockedCities.front().chineseName, "广州");
    EXPECT_EQ(blocker->blockedCities.back().chineseName, "上海");
}

TEST_F(BlockerTest, GeolocationDbAnswerIsReadWithItsLayout) {
    APIEndpoint e;
    e.name = "geolocation-db";
    // The space inside the city disappears from the parsed field, while rawResponse has to keep
    // the body exactly as received.
    std::string body = GeoDb("Bei jing", "Beijing");
    auto data = blocker->ParseAPIResponse(e, body, 0.5f);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->apiName, "geolocation-db");
    EXPECT_EQ(data->city, "Beijing");
    EXPECT_EQ(data->region, "Beijing");
    EXPECT_EQ(data->country, "China");
    EXPECT_EQ(data->countryCode, "CN");
    EXPECT_EQ(data->ip, "101.227.0.1");
    EXPECT_TRUE(data->isBlocked);
    // Exact comparison works here because 0.5 has an exact binary form and the value is handed
    // through unchanged.
    EXPECT_EQ(data->responseTime, 0.5f);
    EXPECT_EQ(data->rawResponse, body);
    EXPECT_TRUE(Said("解析 geolocation-db: 城市=Beijing, 地区=Beijing, 国家=China, IP=101.227.0.1"));
}

TEST_F(BlockerTest, EachProviderKeyPicksItsLayout) {
    struct Case {
        const char* name;
        const char* body;
        LocationData expected;
    };
    // Fills just the five fields that the loop below compares; the provider name and the blocked
    // flag stay at their defaults and are not checked.
    auto L = [](const char* city, const char* region, const char* country, std::optional<std::string> cc, const char* ip) {
        LocationData d;
        d.city = city;
        d.region = region;
        d.country = country;
        d.countryCode = std::move(cc);
        d.ip = ip;
        return d;
    };
    // Bodies carry competing members so that a wrong layout shows up. IP-API has region ZJ next to
    // regionName, and IPAPI.co has country CN next to country_name. The ipinfo.io layout puts the
    // code in country and leaves countryCode unset. Custom has no layout of its own: its
    // differently cased keys are still found, but its countryCode is not read.
    const Case cases[] = {
        {"IP-API.com",
         R"({"status":"success","country":"中国","countryCode":"CN","region":"ZJ","regionName":"浙江","city":"杭州","query":"1.2.3.4"})",
         L("杭州", "浙江", "中国", "CN", "1.2.3.4")},
        {"IPAPI.co",
         R"({"ip":"1.2.3.4","city":"Hangzhou","region":"Zhejiang","country":"CN","country_name":"China","country_code":"CN"})",
         L("Hangzhou", "Zhejiang", "China", "CN", "1.2.3.4")},
        {"ipinfo.io", R"({"ip":"1.2.3.4","city":"Hangzhou","region":"Zhejiang","country":"CN","loc":"30.29,120.16"})",
         L("Hangzhou", "Zhejiang", "CN", std::nullopt, "1.2.3.4")},
        {"geoip", R"({"ip":"1.2.3.4","city":"Tokyo","state":"Tokyo","country":"Japan","country_code":"JP"})",
         L("Tokyo", "Tokyo", "Japan", "JP", "1.2.3.4")},
        {"Custom", R"({"City":"Tokyo","State":"Kanto","countryName":"Japan","IP":"5.6.7.8","countryCode":"JP"})",
         L("Tokyo", "Kanto", "Japan", std::nullopt, "5.6.7.8")},
    };
    for (const auto& c : cases) {
        APIEndpoint e;
        e.name = c.name;
        auto data = blocker->ParseAPIResponse(e, c.body, 0);
        ASSERT_TRUE(data) << c.name;
        EXPECT_EQ(data->city, c.expected.city) << c.name;
        EXPECT_EQ(data->region, c.expected.region) << c.name;
        EXPECT_EQ(data->country, c.expected.country) << c.name;
        EXPECT_EQ(data->countryCode, c.expected.countryCode) << c.name;
        EXPECT_EQ(data->ip, c.expected.ip) << c.name;
    }
}

TEST_F(BlockerTest, UnusableAnswersAreRejectedAndOddValuesKept) {
    APIEndpoint e;
    e.name = "geolocation-db";
    // None of these bodies yields a single pair, and that is what makes an answer unusable. An
    // answer with pairs but no city is still accepted, as the end of this test shows.
    for (const char* body : {"{}", "", "Service Unavailable", R"({"city":"Shang)"}) {
        EXPECT_FALSE(blocker->ParseAPIResponse(e, body, 0)) << body;
    }
    EXPECT_TRUE(Said("API geolocation-db 返回空数据或解析失败"));

    // JSON null arrives as the four-letter text "null", so the city is present but matches no
    // blocked name.
    auto nullCity = blocker->ParseAPIResponse(e, R"({"city":null,"state":"x"})", 0);
    ASSERT_TRUE(nullCity);
    EXPECT_EQ(nullCity->city, "null");
    EXPECT_FALSE(nullCity->isBlocked);

    // A missing city stays absent instead of becoming empty text, and Shanghai in the state field
    // does not block because only the city is tested. The status line prints absent fields as
    // nothing.
    auto noCity = blocker->ParseAPIResponse(e, R"({"state":"Shanghai"})", 0);
    ASSERT_TRUE(noCity);
    EXPECT_EQ(noCity->city, std::nullopt);
    EXPECT_FALSE(noCity->isBlocked);
    EXPECT_TRUE(Said("解析 geolocation-db: 城市=, 地区=Shanghai, 国家=, IP="));
}

// Status listeners receive both messages; debugMode controls just the copy written to the debug
// log, and it is on by default.
TEST_F(BlockerTest, LogGoesToTheDebugLogOnlyInDebugMode) {
    blocker->Log("hello");
    blocker->debugMode = false;
    blocker->Log("quiet");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[LocationBlocker] hello"));
    EXPECT_FALSE(log.Contains("quiet"));
    EXPECT_EQ(statuses, (std::vector<std::string>{"hello", "quiet"}));
}

// ---- the check against local services ----

TEST_F(BlockerTest, DefaultEndpointIsGeolocationDbAtItsConfiguredAddress) {
    // The base address is read while DefaultEndpoints builds its URL, so it has to be set before
    // that call. Resetting it afterwards does not alter the endpoint already returned.
    regiongate::GeoServices::SetBase("geolocation-db", server.base());
    auto endpoints = MultiAPILocationBlocker::DefaultEndpoints();
    regiongate::GeoServices::Reset();
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_EQ(endpoints[0].name, "geolocation-db");
    EXPECT_EQ(endpoints[0].url, server.Url("/json/"));
    EXPECT_EQ(endpoints[0].priority, 2);
    EXPECT_EQ(endpoints[0].timeout, 5);
    EXPECT_TRUE(endpoints[0].requiresSSL);

    blocker->apiEndpoints = endpoints;
    server.Route("/json/", Reply::Json(GeoDb("Shanghai", "Shanghai")));
    ASSERT_GT(RunCheck(), 0);
    EXPECT_EQ(server.RequestCount("/json/"), 1);
    // One answer can never reach the default consensus of 2; the weighted vote decides.
    EXPECT_TRUE(Said("未达成共识 (最高票数: 1, 需要: 2)"));
    // The single blocked answer comes from a name of 14 characters and weighs 1/14. That is the
    // whole total, so it exceeds half of it and the vote blocks.
    EXPECT_EQ(blocker->finalDecision, "blocked_weighted");
    EXPECT_TRUE(blocker->accessBlocked);
    // A weighted decision settles on no location, which is why the two messages below have nothing
    // after the colon.
    EXPECT_FALSE(blocker->finalLocation);
    EXPECT_TRUE(Said("⛔ 访问被阻止: 检测到屏蔽地区: "));
    EXPECT_TRUE(Said("最终决定: 检测到屏蔽地区:  (状态: blocked_weighted)"));
}

// One voting round: the answers, the threshold and the expected outcome. An empty consensusLine
// means that the status text is not checked for that case.
struct VoteCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> answers;  // city, region in arrival order
    int minConsensus;
    std::string decision;
    std::string city;  // of finalLocation; "-" when absent
    std::string consensusLine;
};
void PrintTo(const VoteCase& c, std::ostream* os) { *os << c.what; }

class BlockerVoteTest : public BlockerTest, public ::testing::WithParamInterface<VoteCase> {};

// Two questions are answered separately: which city and region pair leads, and whether blocked
// answers outnumber the others. In AABCD, Tokyo leads with 2 of 5 and becomes finalLocation, yet 3
// blocked answers against 2 give "blocked". In AABC the tally is 2 to 2, and a tie allows access.
TEST_P(BlockerVoteTest, DecidesByLeadingKeyAndTallies) {
    const VoteCase& c = GetParam();
    blocker->minConsensus = c.minConsensus;
    // The index doubles as the priority, so providers are asked in the order in which the case
    // lists them.
    for (size_t i = 0; i < c.answers.size(); ++i)
        AddEndpoint("p" + std::to_string(i + 1), Reply::Json(Generic(c.answers[i].first, c.answers[i].second)),
                    static_cast<int>(i));
    ASSERT_GT(RunCheck(), 0);
    EXPECT_EQ(blocker->finalDecision, c.decision);
    EXPECT_EQ(blocker->finalLocation ? *blocker->finalLocation->city : "-", c.city);
    if (!c.consensusLine.empty()) {
        EXPECT_TRUE(Said(c.consensusLine));
    }
    // The prefix covers both "blocked" and "blocked_weighted"; the allowed decisions begin
    // differently.
    EXPECT_EQ(blocker->accessBlocked, c.decision.starts_with("blocked"));
}

// A vote key joins city and region as plain text. Beijing and 北京 with the same region are two keys
// of one vote each, as are Tokyo in Kanto and Tokyo in Tokyo; with a threshold of 2 both cases
// fall through to the weighted vote. When keys tie, the earlier one leads, so Shanghai before
// Osaka gives finalLocation Shanghai although access is allowed.
INSTANTIATE_TEST_SUITE_P(
    Consensus, BlockerVoteTest,
    ::testing::Values(
        VoteCase{"AAB", {{"Tokyo", "Kanto"}, {"Tokyo", "Kanto"}, {"Shanghai", "Shanghai"}}, 2, "allowed", "Tokyo",
                 "达成共识: Tokyo (可信度: 2/3个API支持)"},
        VoteCase{"AABCD",
                 {{"Tokyo", "Kanto"}, {"Tokyo", "Kanto"}, {"Shanghai", ""}, {"Beijing", ""}, {"Guangzhou", ""}},
                 2, "blocked", "Tokyo", "达成共识: Tokyo (可信度: 2/5个API支持)"},
        VoteCase{"AABC", {{"Tokyo", "Kanto"}, {"Tokyo", "Kanto"}, {"Shanghai", ""}, {"Beijing", ""}}, 2, "allowed",
                 "Tokyo", ""},
        VoteCase{"ABA", {{"Tokyo", "Kanto"}, {"Osaka", "Kansai"}, {"Tokyo", "Kanto"}}, 2, "allowed", "Tokyo",
                 "达成共识: Tokyo (可信度: 2/3个API支持)"},
        VoteCase{"AB tie goes to the first", {{"Osaka", "Kansai"}, {"Shanghai", "Shanghai"}}, 1, "allowed", "Osaka", ""},
        VoteCase{"BA tie goes to the first, equal tallies allow", {{"Shanghai", "Shanghai"}, {"Osaka", "Kansai"}}, 1,
                 "allowed", "Shanghai", ""},
        VoteCase{"spellings are different keys", {{"Beijing", "Beijing"}, {"北京", "Beijing"}}, 2, "blocked_weighted", "-",
                 "未达成共识 (最高票数: 1, 需要: 2)"},
        VoteCase{"region splits a key", {{"Tokyo", "Kanto"}, {"Tokyo", "Tokyo"}}, 2, "allowed_weighted", "-", ""},
        VoteCase{"minConsensus 1 with one blocked answer", {{"Shanghai", "Shanghai"}}, 1, "blocked", "Shanghai",
                 "达成共识: Shanghai (可信度: 1/1个API支持)"}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest accepts only letters, digits and underscores in parameter names, and they
        // must be unique, so two descriptions may not differ in punctuation alone. The cast
        // matters because isalnum is undefined for negative char values.
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST_F(BlockerTest, WeightedVoteWeighsByProviderNameLength) {
    // Blocked "ab" (weight 1/2) against allowed "abc" and "abcd" (1/3 + 1/4): 0.5 < 0.5833 / ... of 1.0833 total.
    auto put = [&](const std::string& name, bool isBlocked) {
        LocationData d;
        d.apiName = name;
        d.isBlocked = isBlocked;
        blocker->apiResults[name] = d;
        blocker->successfulAPIs.push_back(name);
    };
    put("ab", true);
    put("abc", false);
    put("abcd", false);
    EXPECT_FALSE(blocker->WeightedVoting());  // 0.5 is not above 1.0833 / 2
    put("a", true);                           // 1.5 above 2.0833 / 2
    EXPECT_TRUE(blocker->WeightedVoting());
}

TEST_F(BlockerTest, ReportListsEveryUsableAnswer) {
    blocker->minConsensus = 1;
    AddEndpoint("p1", Reply::Json(Generic("Tokyo", "Kanto")), 1);
    AddEndpoint("p2", Reply::Json(Generic("Shanghai", "Shanghai")), 2);
    ASSERT_GT(RunCheck(), 0);
    // The report is one status message with a line for each provider, booleans spelled True and
    // False, and a newline after the last line.
    EXPECT_TRUE(Said("=== API验证详情 ===\np1: Tokyo, Kanto - 屏蔽: False\np2: Shanghai, Shanghai - 屏蔽: True\n"));
    EXPECT_TRUE(Said("开始分析 2 个API的结果..."));
    EXPECT_TRUE(Said("API调用完成。成功: 2, 总计尝试: 2"));
}

TEST_F(BlockerTest, AsksOnlyTheFirstEndpointsByPriority) {
    // Lower priority numbers are asked first and the list is cut after sorting. The endpoint with
    // priority 9 is therefore dropped even though it was added first.
    blocker->maxAPIAttempts = 2;
    AddEndpoint("late", Reply::Json(Generic("Tokyo", "")), 9);
    AddEndpoint("first", Reply::Json(Generic("Tokyo", "")), 1);
    AddEndpoint("second", Reply::Json(Generic("Osaka", "")), 5);
    ASSERT_GT(RunCheck(), 0);
    EXPECT_EQ(server.RequestCount("/first"), 1);
    EXPECT_EQ(server.RequestCount("/second"), 1);
    EXPECT_EQ(server.RequestCount("/late"), 0);
    EXPECT_TRUE(Said("准备调用 2 个API进行验证"));
    EXPECT_EQ(blocker->successfulAPIs, (std::vector<std::string>{"first", "second"}));
}

TEST_F(BlockerTest, AnswersReadyAtOnceFinishTheCheckInAFewFrames) {
    // Five endpoints at once show that requests overlap; asking them one after another would not
    // fit into the frame limit below.
    for (int i = 0; i < 5; ++i) AddEndpoint("p" + std::to_string(i), Reply::Json(Generic("Tokyo", "Kanto")), i);
    int used = RunCheck();
    ASSERT_GT(used, 0);
    // Sent and answered in the first frame; the request routines end in the second, the
    // routine that started them sees that in the third and the check decides in the fourth.
    EXPECT_LE(used, 4);
    EXPECT_EQ(blocker->successfulAPIs.size(), 5u);
}

TEST_F(BlockerTest, FailedProviderIsRetriedOnceAfterOneSecondOfGameTime) {
    AddEndpoint("p1", Reply::Status(500));
    // Takes the place of the single reply set by AddEndpoint: the first request gets 500, the
    // second 503, so the two failure lines can be told apart.
    server.RouteSequence("/p1", {Reply::Status(500), Reply::Status(503)});
    frames.RunFrames(4);  // 1 s of game time: the pause has not ended
    EXPECT_EQ(server.RequestCount("/p1"), 1);
    ASSERT_GT(RunCheck(), 0);
    // Two requests in total: the first attempt and the one retry allowed by default.
    EXPECT_EQ(server.RequestCount("/p1"), 2);
    EXPECT_EQ(CountSaying("✗ API p1 调用失败"), 2);
    EXPECT_TRUE(Said("✗ API p1 调用失败: HTTP错误: 500 - HTTP/1.1 500 Internal Server Error"));
    EXPECT_TRUE(Said("✗ API p1 调用失败: HTTP错误: 503 - HTTP/1.1 503 Service Unavailable"));
    EXPECT_EQ(CountSaying("第 1 次重试 API: p1"), 1);
    EXPECT_TRUE(blocker->successfulAPIs.empty());
    EXPECT_EQ(blocker->finalDecision, "all_failed");
}

// A frame advances game time by 0.25 s. Sums of quarters are exact in binary, so the response time
// can be compared without a tolerance.
TEST_F(BlockerTest, RetrySuccessCountsTheWholeTimeSinceTheFirstAttempt) {
    AddEndpoint("p1", Reply::Status(500));
    server.RouteSequence("/p1", {Reply::Status(500), Reply::Json(Generic("Tokyo", "Kanto"))});
    blocker->minConsensus = 1;
    ASSERT_GT(RunCheck(), 0);
    // Sent at 0.25 s, failed at 0.5 s, pause to 1.5 s, answered at 1.75 s.
    EXPECT_EQ(blocker->apiResults.at("p1").responseTime, 1.5f);
    EXPECT_TRUE(Said("✓ API p1 成功: Tokyo, Kanto (1.50s)"));
}

TEST_F(BlockerTest, MoreRetriesWaitLongerEachTime) {
    // The pause grows with the retry number, 1 s and then 2 s. The second attempt fails at 1.75 s,
    // so the third request cannot leave before 3.75 s, just after the 14 frames stepped here.
    blocker->maxRetries = 2;
    AddEndpoint("p1", Reply::Status(500));
    frames.RunFrames(9);  // to 2.25 s: first attempt, the 1 s pause, the second attempt
    EXPECT_EQ(server.RequestCount("/p1"), 2);
    frames.RunFrames(5);  // to 3.5 s: the 2 s pause from 1.75 s has not ended
    EXPECT_EQ(server.RequestCount("/p1"), 2);
    ASSERT_GT(RunCheck(), 0);
    EXPECT_EQ(server.RequestCount("/p1"), 3);
    EXPECT_TRUE(Said("第 2 次重试 API: p1"));
}

// A reply and the status text it must cause. The text is searched as a fragment, since the details
// after a network error are not fixed.
struct FailureCase {
    const char* what;
    Reply reply;
    const char* line;
};
// Test listings name a case by its kind, not by its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class BlockerFailureTest : public BlockerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BlockerFailureTest, EveryKindOfFailureIsAFailedAttempt) {
    const FailureCase& c = GetParam();
    // Without retries the single failure ends the check, so no pause has to be stepped through.
    blocker->maxRetries = 0;
    // One second is shorter than the 2500 ms delay of the late reply, which turns that case into a
    // timeout.
    AddEndpoint("p1", c.reply).timeout = 1;
    ASSERT_GT(RunCheck(), 0);
    EXPECT_GE(CountSaying(c.line), 1) << c.what;
    EXPECT_TRUE(blocker->successfulAPIs.empty());
    EXPECT_EQ(blocker->finalDecision, "all_failed");
    EXPECT_FALSE(blocker->accessBlocked);
    EXPECT_TRUE(Said("所有API调用均失败，使用默认行为"));
    EXPECT_TRUE(Said("最终决定: 所有API调用失败，使用默认策略 (状态: all_failed)"));
}

// The huge body is 2 << 20 bytes, or 2 MiB, and is refused as a network error before any parsing.
// Garbage, the empty object and truncated JSON do arrive with a good status and fail later, in the
// reader, hence the different text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BlockerFailureTest,
    ::testing::Values(FailureCase{"not found", Reply::Status(404), "✗ API p1 调用失败: HTTP错误: 404 - "},
                      FailureCase{"closed", Reply::Close(), "✗ API p1 调用失败: 网络错误 - "},
                      FailureCase{"late", Reply::Json("{}").After(std::chrono::milliseconds(2500)), "✗ API p1 调用失败: 网络错误 - "},
                      FailureCase{"huge", Reply::Json(std::string(2 << 20, 'x')), "✗ API p1 调用失败: 网络错误 - "},
                      FailureCase{"garbage", Reply::Text("<html>oops</html>"), "✗ API p1 解析失败"},
                      FailureCase{"empty object", Reply::Json("{}"), "API p1 返回空数据或解析失败"},
                      FailureCase{"truncated json", Reply::Json(R"({"city":"Shang)"), "✗ API p1 解析失败"}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(BlockerTest, AllFailedFollowsTheDefaultAction) {
    struct Case {
        DefaultAction action;
        bool blocked;
    } cases[] = {{DefaultAction::AllowAccess, false}, {DefaultAction::BlockAccess, true}, {DefaultAction::AskUser, false}};
    blocker->maxRetries = 0;
    AddEndpoint("p1", Reply::Status(500));
    // The same blocker serves all three actions. AskUser ends as allowed, just like AllowAccess;
    // only BlockAccess blocks.
    for (const auto& c : cases) {
        blocker->allAPIFailedAction = c.action;
        decisions.clear();
        // On the first pass the check starts by itself with the first frame. Later passes need
        // Revalidate, because a started component does not begin another check on its own.
        if (blocker->started()) blocker->Revalidate();
        ASSERT_GT(RunCheck(), 0);
        EXPECT_EQ(blocker->accessBlocked, c.blocked) << static_cast<int>(c.action);
        EXPECT_EQ(blocker->GetVerificationStatus(), c.blocked ? "blocked" : "allowed");
    }
}

// The event fires before isChecking is cleared, so a listener that asks for the status still reads
// "checking" and has to use the event's arguments for the outcome.
TEST_F(BlockerTest, StatusReadsCheckingInsideTheCompletionEvent) {
    std::string during;
    blocker->OnCheckComplete.AddListener(
        [&](const std::string&, const std::optional<LocationData>&, bool) { during = blocker->GetVerificationStatus(); });
    AddEndpoint("p1", Reply::Json(Generic("Tokyo", "")));
    ASSERT_GT(RunCheck(), 0);
    EXPECT_EQ(during, "checking");
    EXPECT_EQ(blocker->GetVerificationStatus(), "allowed");
}

TEST_F(BlockerTest, RevalidateDuringACheckChangesNothing) {
    AddEndpoint("p1", Reply::Json(Generic("Tokyo", "")));
    AddEndpoint("p2", Reply::Status(500));
    frames.RunFrames(2);  // p1 answered, p2 waits for its retry
    ASSERT_TRUE(blocker->isChecking);
    // The call is ignored while a check runs: p1's answer stays, p1 is not asked again and a
    // single decision arrives.
    blocker->Revalidate();
    EXPECT_EQ(blocker->successfulAPIs, (std::vector<std::string>{"p1"}));
    ASSERT_GT(RunCheck(), 0);
    EXPECT_EQ(server.RequestCount("/p1"), 1);
    EXPECT_EQ(decisions.size(), 1u);
}

TEST_F(BlockerTest, RevalidateClearsTheAnswersAndARerunWithoutItKeepsThem) {
    blocker->minConsensus = 1;
    AddEndpoint("p1", Reply::Json(Generic("Tokyo", "")));
    ASSERT_GT(RunCheck(), 0);
    blocker->Revalidate();
    decisions.clear();
    ASSERT_GT(RunCheck(), 0);
    EXPECT_EQ(blocker->successfulAPIs.size(), 1u);

    decisions.clear();
    // Starting the routine directly skips the clearing done by Revalidate. The same provider is
    // then listed twice and counts as two supporters, hence 2/2 in the message.
    blocker->StartRoutine(blocker->RunFullVerification());
    ASSERT_GT(RunCheck(), 0);
    EXPECT_EQ(blocker->successfulAPIs.size(), 2u);  // "does not clear the answers of an earlier check"
    EXPECT_TRUE(Said("达成共识: Tokyo (可信度: 2/2个API支持)"));
}

TEST_F(BlockerTest, HostileAnswersAreContained) {
    blocker->minConsensus = 1;
    // 300000 characters stay below the size at which a body is refused, so this city has to come
    // through whole.
    std::string hugeCity(300000, 'a');
    AddEndpoint("huge", Reply::Json(R"({"city":")" + hugeCity + R"(","region":"x"})"), 1);
    AddEndpoint("bytes", Reply::Json("{\"city\":\"\xE4\xB8\xFF\xFE\",\"region\":\"\xC0\xAF\"}"), 2);
    // Nothing is asserted about what this answer yields; it only has to let the check finish.
    AddEndpoint("nested", Reply::Json(std::string(50000, '[') + "{\"city\":1}"), 3);
    AddEndpoint("types", Reply::Json(R"({"city":{"name":"Shanghai"},"region":[1,2,3]})"), 4);
    ASSERT_GT(RunCheck(), 0);
    EXPECT_EQ(blocker->apiResults.at("huge").city->size(), hugeCity.size());
    // The cut-off sequence E4 B8 becomes one replacement character, and FF and FE become one each,
    // which makes three.
    EXPECT_EQ(*blocker->apiResults.at("bytes").city, "\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(*blocker->apiResults.at("types").city, R"({"name":"Shanghai"})");
    EXPECT_TRUE(blocker->apiResults.at("types").isBlocked);  // the raw text still contains the name
    EXPECT_FALSE(blocker->isChecking);
}

}  // namespace
