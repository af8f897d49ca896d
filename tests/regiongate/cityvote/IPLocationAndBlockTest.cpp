/*
 * Checks how the city lookup reads answers, cleans and counts them, and decides whether the city
 * is blocked. The parser is tested directly on a table of texts; the rest runs the whole check
 * over HTTP against local servers. A test scripts replies with Answer, adds a RecordingCheck, and
 * lets RunCheck advance frames until a hook has recorded an outcome; then it compares votes, log
 * and outcome. Replies are scripted before the check is added, since it starts by itself. At least
 * two usable cities are needed, the most frequent wins, and a tie goes to the endpoint listed
 * first.
 */
#include "regiongate/cityvote/IPLocationAndBlock.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "regiongate/common/GeoServices.h"
#include "support/HttpTestRuntime.h"
#include "support/LocalHttpServer.h"
#include "support/RawControls.h"

namespace {

using cityvote::IPLocationAndBlock;
using testsupport::LocalHttpServer;
using testsupport::ReceivedRequest;
using testsupport::Reply;

TEST(GetCityFromJsonTest, TakesAChineseCityAfterTheFirstMarker) {
    struct Case {
        std::string json;
        std::optional<std::string> city;
    } cases[] = {
        {R"({"status":"success","city":"上海"})", "上海"},
        {"{ \"city\" :\t\"上海市\"\r\n}", "上海市"},
        {R"({"City":"北京"})", "北京"},
        {R"({"City":"北京","city":"杭州"})", "杭州"},  // "city" is looked for first
        {R"({"city":"Xi an 西安"})", "Xian西安"},
        {R"({"city":"上\"海"})", "上\\"},
        {R"({"city":"Shanghai"})", std::nullopt},
        {R"({"city":""})", std::nullopt},
        {R"({"city":"未知"})", std::nullopt},
        {R"({"city":"Unknown"})", std::nullopt},
        {R"({"city":"上海)", std::nullopt},
        {R"({"city":null})", std::nullopt},
        {R"({"city":1})", std::nullopt},
        {R"({"cityName":"上海"})", std::nullopt},
        {R"({"region":"上海"})", std::nullopt},
        {R"({"city":"\u4e0a\u6d77"})", std::nullopt},
        {R"({"city":"とうきょう"})", std::nullopt},
        {"{\"city\":\"\u3400\"}", std::nullopt},  // outside U+4E00-9FFF
        {"", std::nullopt},
        {"<html>", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(IPLocationAndBlock::GetCityFromJson(c.json), c.city) << c.json;
}

// Records the hooks.
class RecordingCheck : public IPLocationAndBlock {
public:
    // RunCheck waits for this to fill, so it must be emptied before a second run of the same
    // check.
    std::vector<std::string> outcomes;  // "failed", "blocked:<city>", "normal:<city>"

protected:
    void OnLocationFailed() override { outcomes.push_back("failed"); }
    void OnCityBlocked(const std::string& city) override { outcomes.push_back("blocked:" + city); }
    void OnCityNormal(const std::string& city) override { outcomes.push_back("normal:" + city); }
};

// The five services behind the six endpoints, each its own local server.
class CityVoteTest : public ::testing::Test {
protected:
    // Declared before frames, and so destroyed after it: the servers are still there while the
    // runtime shuts down.
    std::map<std::string, std::unique_ptr<LocalHttpServer>> services;
    testsupport::HttpTestRuntime frames;
    engine::LogCapture log;

    void SetUp() override {
        for (const char* key : {"ip-api", "ipapi", "ip-sb", "ipwhois", "geoip-db"}) {
            services[key] = std::make_unique<LocalHttpServer>();
            // Sends each service's requests to its own local server. The setting is not tied to
            // this fixture object, so TearDown has to reset it.
            regiongate::GeoServices::SetBase(key, services[key]->base());
        }
        // With 503 as the default, an endpoint that a test does not script fails and casts no
        // vote.
        for (const char* name : {"ip-api-1", "ipapi-1", "ip-api-2", "ip-sb-1", "ipwhois-1", "geoip-db-1"}) Answer(name, Reply::Status(503));
    }
    void TearDown() override { regiongate::GeoServices::Reset(); }

    // Scripts one endpoint's answer; the two IP-API endpoints differ by their query.
    void Answer(const std::string& endpoint, Reply reply) { replies[endpoint] = std::move(reply); Install(); }

    // Each service's answer in its real format, naming `city`.
    static Reply IpApi(const std::string& city) { return Reply::Json(R"({"status":"success","city":")" + city + R"("})"); }
    // The city is inserted without JSON escaping, so a test can send control bytes as they are.
    // The fields around it hold Latin place names, which must not be taken for the city.
    static Reply IpApiCo(const std::string& city) {
        return Reply::Json(R"({"ip":"1.2.3.4","network":"1.2.3.0/24","version":"IPv4","city":")" + city +
                           R"(","region":"Shanghai","country":"CN","country_name":"China","timezone":"Asia/Shanghai"})");
    }
    static Reply IpSb(const std::string& city) {
        return Reply::Json(R"({"organization":"China Telecom","longitude":121.4581,"city":")" + city +
                           R"(","timezone":"Asia/Shanghai","region":"Shanghai","country":"China","ip":"1.2.3.4","country_code":"CN"})");
    }
    static Reply IpWhois(const std::string& city) {
        return Reply::Json(R"({"ip":"1.2.3.4","success":true,"type":"IPv4","country":"China","country_code":"CN","region":"Shanghai","city":")" +
                           city + R"(","latitude":31.23,"longitude":121.47})");
    }
    static Reply GeoipDb(const std::string& city) {
        return Reply::Json(R"({"country_code":"CN","country_name":"China","city":")" + city +
                           R"(","postal":null,"latitude":31.0,"longitude":121.4,"IPv4":"1.2.3.4","state":"Shanghai"})");
    }

    RecordingCheck* AddCheck(const std::string& name = "IPLocationAndBlock") {
        return engine::GameObject::Create(name)->AddComponent<RecordingCheck>();
    }
    int RunCheck(RecordingCheck* check) {
        return frames.RunUntil([check] { return !check->outcomes.empty(); });
    }
    std::vector<std::string> Entries(const IPLocationAndBlock* check) const {
        std::vector<std::string> out;
        for (const auto& [name, entry] : check->allApiResults()) out.push_back(name + "=" + entry);
        return out;
    }

private:
    std::map<std::string, Reply> replies;

    // Runs after every Answer and sets all routes again, so a test can change a reply between two
    // runs. pick needs its 503 fallback because the first calls from SetUp come before the other
    // endpoints have a reply.
    void Install() {
        auto pick = [this](const std::string& name) { return replies.count(name) ? replies[name] : Reply::Status(503); };
        Reply first = pick("ip-api-1"), second = pick("ip-api-2");
        // Both IP-API endpoints share one path, and the timeout in the query tells them apart. The
        // replies are captured by value because the handler outlives this function.
        services["ip-api"]->RouteBy("/json/", [first, second](const ReceivedRequest& r) {
            return r.query.find("timeout=5000") != std::string::npos ? second : first;
        });
        services["ipapi"]->Route("/json/", pick("ipapi-1"));
        services["ip-sb"]->Route("/geoip", pick("ip-sb-1"));
        services["ipwhois"]->Route("/json/", pick("ipwhois-1"));
        services["geoip-db"]->Route("/json/", pick("geoip-db-1"));
    }
};

TEST_F(CityVoteTest, AsksTheSixEndpointsWithTheirAddressesAndHeaders) {
    auto* check = AddCheck();
    ASSERT_GT(RunCheck(check), 0);
    std::vector<std::string> names;
    for (const auto& api : check->locationApis()) names.push_back(api.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"ip-api-1", "ipapi-1", "ip-api-2", "ip-sb-1", "ipwhois-1", "geoip-db-1"}));

    auto ipApi = services["ip-api"]->Requests();
    ASSERT_EQ(ipApi.size(), 2u);
    std::vector<std::string> targets = {ipApi[0].target, ipApi[1].target};
    // The two requests may arrive in either order, so they are sorted before the comparison.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"/json/?lang=zh-CN&fields=city,status",
                                                 "/json/?lang=zh-CN&fields=city,status&timeout=5000"}));
    EXPECT_EQ(services["ipapi"]->LastRequest("/json/").target, "/json/?lang=zh-CN");
    EXPECT_EQ(services["ip-sb"]->LastRequest("/geoip").target, "/geoip?lang=zh-CN");
    EXPECT_EQ(services["ipwhois"]->LastRequest("/json/").target, "/json/");
    EXPECT_EQ(services["geoip-db"]->LastRequest("/json/").target, "/json/");

    ReceivedRequest r = services["ip-sb"]->LastRequest("/geoip");
    std::vector<std::pair<std::string, std::string>> sent;
    // Host names the local server and changes with it, so it is left out. The remaining headers
    // must match in order, with nothing extra.
    for (const auto& h : r.headers)
        if (h.first != "Host") sent.push_back(h);
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{
                        {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Chrome/128.0.0.0 Safari/537.36"},
                        {"Accept-Language", "zh-CN,zh;q=0.9"},
                        {"Accept", "application/json,text/plain,*/*"},
                        {"Content-Type", "application/json;charset=utf-8"}}));
}

TEST_F(CityVoteTest, MajorityCityIsBlocked) {
    Answer("ip-api-1", IpApi("上海"));
    Answer("ip-api-2", IpApi("上海市"));
    Answer("ip-sb-1", IpSb("杭州"));
    auto* check = AddCheck();
    ASSERT_GT(RunCheck(check), 0);
    EXPECT_EQ(check->validCityResults(), (std::vector<std::string>{"上海", "上海", "杭州"}));
    EXPECT_EQ(check->outcomes, (std::vector<std::string>{"blocked:上海"}));
    EXPECT_TRUE(log.Contains("-----【清洗后有效投票结果】（共3个）：上海，上海，杭州-----"));
    EXPECT_TRUE(log.Contains("上海：2票"));
    EXPECT_TRUE(log.Contains("杭州：1票"));
    EXPECT_TRUE(log.Contains("=====【WebGL多重IP定位验证】完成：最终投票城市→上海====="));
    EXPECT_TRUE(log.Contains("=====【城市屏蔽】当前城市上海属于屏蔽列表，执行屏蔽逻辑====="));
}

TEST_F(CityVoteTest, TieGoesToTheEndpointListedFirst) {
    // The replies are scripted in the reverse of endpoint order: ip-api-1 wins because it is
    // listed first, not because its reply was set first.
    Answer("ip-sb-1", IpSb("北京"));
    Answer("ip-api-1", IpApi("杭州"));
    auto* check = AddCheck();
    ASSERT_GT(RunCheck(check), 0);
    // 杭州 is on the block list itself, so the winner of the tie is blocked.
    EXPECT_EQ(check->outcomes, (std::vector<std::string>{"blocked:杭州"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "-----【投票并列】杭州，北京均为1票，按接口优先级兜底-----"));
}

TEST_F(CityVoteTest, TieIsDecidedByCleanedEntriesInEndpointOrder) {
    // "Shanghai" has no Chinese characters, so ipapi-1 drops out before the tie is decided. That
    // leaves 成都 and 厦门 with one vote each, and ip-api-2 comes before geoip-db-1.
    Answer("ipapi-1", IpApiCo("Shanghai"));  // first in order but not a vote
    Answer("ip-api-2", IpApi("成都市"));
    Answer("geoip-db-1", GeoipDb("厦门"));
    auto* check = AddCheck();
    ASSERT_GT(RunCheck(check), 0);
    EXPECT_EQ(check->outcomes, (std::vector<std::string>{"blocked:成都"}));
}

struct CleaningCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the list.
    const char* what;
    std::vector<std::string> cities;  // answers of ip-api-1, ip-api-2, ip-sb-1, ...
    std::vector<std::string> cleaned;
    std::string outcome;
};
void PrintTo(const CleaningCase& c, std::ostream* os) { *os << c.what; }

class CityVoteCleaningTest : public CityVoteTest, public ::testing::WithParamInterface<CleaningCase> {};

TEST_P(CityVoteCleaningTest, CleansBeforeVoting) {
    const CleaningCase& c = GetParam();
    // ipapi-1 is not listed and keeps its 503. The last three endpoints share the IpWhois form,
    // which works because the parser looks for the city field and not for a service's layout.
    const char* endpoints[] = {"ip-api-1", "ip-api-2", "ip-sb-1", "ipwhois-1", "geoip-db-1"};
    for (size_t i = 0; i < c.cities.size(); ++i)
        Answer(endpoints[i], std::string(endpoints[i]).starts_with("ip-api") ? IpApi(c.cities[i]) : IpWhois(c.cities[i]));
    auto* check = AddCheck();
    ASSERT_GT(RunCheck(check), 0);
    EXPECT_EQ(check->validCityResults(), c.cleaned);
    EXPECT_EQ(check->outcomes, (std::vector<std::string>{c.outcome}));
}

// Marks such as 市, 省 and 特别行政区 are removed wherever they stand, so 上市海 becomes 上海, and a lone 市
// becomes empty and is dropped. 浙江省杭州市 turns into 浙江杭州, which differs from 杭州, and the one-all tie
// goes to the first. The block list is matched on the whole name, so 浙江杭州 passes although 杭州 is
// blocked. The "failed" rows keep one city each, below the minimum of two.
INSTANTIATE_TEST_SUITE_P(
    Names, CityVoteCleaningTest,
    ::testing::Values(
        CleaningCase{"city_mark_anywhere", {"上市海", "上海"}, {"上海", "上海"}, "blocked:上海"},
        CleaningCase{"municipality", {"重庆直辖市", "重庆"}, {"重庆", "重庆"}, "blocked:重庆"},
        CleaningCase{"region_marks", {"香港特别行政区", "香港"}, {"香港", "香港"}, "normal:香港"},
        CleaningCase{"autonomous_region", {"新疆维吾尔自治区", "新疆维吾尔"}, {"新疆维吾尔", "新疆维吾尔"}, "normal:新疆维吾尔"},
        CleaningCase{"province", {"浙江省杭州市", "杭州"}, {"浙江杭州", "杭州"}, "normal:浙江杭州"},
        CleaningCase{"only_marks_vanish", {"市", "省", "杭州"}, {"杭州"}, "failed"},
        CleaningCase{"latin_never_votes", {"Beijing", "北京"}, {"北京"}, "failed"},
        CleaningCase{"exact_block_test", {"北京朝阳", "北京朝阳"}, {"北京朝阳", "北京朝阳"}, "normal:北京朝阳"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CityVoteTest, LatinAnswerIsStoredAsNoCity) {
    Answer("ipwhois-1", IpWhois("Beijing"));
    Answer("ip-api-1", Reply::Status(500));
    auto* check = AddCheck();
    ASSERT_GT(RunCheck(check), 0);
    EXPECT_EQ(*check->allApiResults().Find("ipwhois-1"), "解析无城市");
    EXPECT_EQ(*check->allApiResults().Find("ip-api-1"), "请求失败：HTTP/1.1 500 Internal Server Error");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "接口ip-api-1请求失败：HTTP/1.1 500 Internal Server Error，URL：" +
                                                            services["ip-api"]->Url("/json/?lang=zh-CN&fields=city,status")));
    EXPECT_TRUE(log.Contains("ipwhois-1：解析无城市"));
    EXPECT_TRUE(log.Contains("-----【所有定位接口原始返回结果】-----"));
    EXPECT_EQ(check->outcomes, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "=====【WebGL多重IP定位验证】失败：有效结果仅0个，低于最小要求2个====="));
}

TEST_F(CityVoteTest, SingleUsableAnswerFailsTheCheck) {
    // Even a city on the block list is not acted on when it is the only vote: the outcome is
    // "failed", not "blocked".
    Answer("geoip-db-1", GeoipDb("上海"));
    auto* check = AddCheck();
    ASSERT_GT(RunCheck(check), 0);
    EXPECT_EQ(check->outcomes, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "=====【WebGL多重IP定位验证】失败：有效结果仅1个，低于最小要求2个====="));
}

TEST_F(CityVoteTest, EveryKindOfFailureIsNoVote) {
    Answer("ip-api-1", Reply::Redirect("/elsewhere"));  // no redirects are followed
    Answer("ipapi-1", Reply::Close());
    Answer("ip-api-2", Reply::Raw("garbage\r\n\r\n"));
    Answer("ip-sb-1", Reply::Json(std::string(2 << 20, ' ')));
    // These are the first two bytes of a three-byte UTF-8 character, cut off by the quote, so no
    // whole Chinese character can be read.
    Answer("ipwhois-1", Reply::Json("{\"city\":\"\xE4\xB8\""));
    // The value is an object, so no quote follows the colon and the 上海 nested inside is not picked
    // up.
    Answer("geoip-db-1", Reply::Json(R"({"city":{"name":"上海"}})"));
    auto* check = AddCheck();
    ASSERT_GT(RunCheck(check), 0);
    for (const char* name : {"ip-api-1", "ipapi-1", "ip-api-2", "ip-sb-1"})
        EXPECT_TRUE(check->allApiResults().Find(name)->starts_with("请求失败：")) << name;
    EXPECT_EQ(*check->allApiResults().Find("ipwhois-1"), "解析无城市");
    EXPECT_EQ(*check->allApiResults().Find("geoip-db-1"), "解析无城市");
    EXPECT_EQ(check->outcomes, (std::vector<std::string>{"failed"}));
}

TEST_F(CityVoteTest, AnswersReadyAtOnceFinishTheCheckInAFewFrames) {
    for (const char* name : {"ip-api-1", "ipapi-1", "ip-api-2", "ip-sb-1", "ipwhois-1", "geoip-db-1"}) Answer(name, IpApi("杭州"));
    auto* check = AddCheck();
    int used = RunCheck(check);
    ASSERT_GT(used, 0);
    EXPECT_LE(used, 3);
    EXPECT_EQ(check->validCityResults().size(), 6u);
}

TEST_F(CityVoteTest, EntriesShowEachEndpointsState) {
    Answer("ip-api-1", IpApi("杭州").After(std::chrono::milliseconds(300)));
    engine::Runtime plain;  // no settling: the answer is still on its way after a frame
    plain.AddSystem(std::make_shared<engine::HttpSystem>());
    auto* check = AddCheck();
    plain.Frame(0.01f);
    EXPECT_EQ(*check->allApiResults().Find("ip-api-1"), "请求中...");
    // Up to 3000 passes of at least 1 ms each leave time for the 300 ms answer. A single vote ends
    // as "failed", which fills outcomes and stops the loop.
    for (int i = 0; i < 3000 && check->outcomes.empty(); ++i) {
        plain.Frame(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(*check->allApiResults().Find("ip-api-1"), "杭州");
    EXPECT_EQ(Entries(check).front(), "ip-api-1=杭州");  // the map keeps the endpoint order
}

TEST_F(CityVoteTest, OnlyTheFirstInstanceRegistersAndSurvivesSceneLoads) {
    Answer("ip-api-1", IpApi("青岛"));
    Answer("ip-sb-1", IpSb("青岛"));
    auto* first = AddCheck("first");
    auto* second = AddCheck("second");
    EXPECT_EQ(IPLocationAndBlock::Instance(), first);
    // The second instance has no endpoints, so its own run ends with zero results. Its outcomes
    // must be read before the scene load below, which destroys it and leaves the pointer dangling.
    EXPECT_TRUE(second->locationApis().empty());
    ASSERT_GT(RunCheck(first), 0);
    ASSERT_GT(RunCheck(second), 0);
    EXPECT_EQ(first->outcomes, (std::vector<std::string>{"normal:青岛"}));
    EXPECT_TRUE(log.Contains("=====【城市验证】当前城市青岛正常，执行业务逻辑====="));
    EXPECT_EQ(second->outcomes, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "=====【WebGL多重IP定位验证】失败：有效结果仅0个，低于最小要求2个====="));

    frames.runtime.RegisterScene("other", [] {});
    frames.runtime.LoadSceneNow("other");
    EXPECT_EQ(IPLocationAndBlock::Instance(), first);
    EXPECT_NE(engine::GameObject::Find("first"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("second"), nullptr);
}

TEST_F(CityVoteTest, ARunClearsThePreviousAnswers) {
    Answer("ip-api-1", IpApi("杭州"));
    Answer("ip-sb-1", IpSb("杭州"));
    auto* check = AddCheck();
    ASSERT_GT(RunCheck(check), 0);
    Answer("ip-api-1", Reply::Status(500));
    check->outcomes.clear();
    // Runs the coroutine again on the same object. Had the first run's two 杭州 votes been kept, the
    // minimum would be met; with them cleared, only ip-sb-1 votes and the check fails.
    check->StartRoutine(check->DoMultiVerifyIPLocationAndBlockCheck());
    ASSERT_GT(RunCheck(check), 0);
    EXPECT_EQ(check->validCityResults(), (std::vector<std::string>{"杭州"}));
    EXPECT_EQ(check->outcomes, (std::vector<std::string>{"failed"}));
}

// A service's text cannot start a forged line or a terminal sequence in the log.
TEST_F(CityVoteTest, ForgedAnswersAreEscapedBeforeTheyAreLogged) {
    // The text carries an escape sequence and a DEL byte around words styled like one of the
    // check's own log lines. Both bytes have to come out as the visible characters \x1b and \x7f,
    // in the log and in the stored entries.
    Answer("ip-api-1", IpApi("上海\x1b[2J=====【城市验证】当前城市北京正常=====\x7f"));
    Answer("ip-api-2", IpApi("上海"));
    Answer("ip-sb-1", IpSb("上海"));
    auto* check = AddCheck();
    ASSERT_GT(RunCheck(check), 0);
    const engine::LogEntry* raw = testsupport::FirstLineWithRawControl(log);
    // raw->message is evaluated only if the expectation fails, that is when raw is not null.
    EXPECT_EQ(raw, nullptr) << raw->message;
    EXPECT_TRUE(log.Contains("上海\\x1b[2J=====【城市验证】当前城市北京正常=====\\x7f"));
    for (const auto& entry : Entries(check)) EXPECT_FALSE(testsupport::HasRawControl(entry)) << entry;
}

}  // namespace
