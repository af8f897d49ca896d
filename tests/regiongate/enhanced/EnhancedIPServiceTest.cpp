// Lookups of the enhanced IP service against local servers answering in the IP-API and
// ipapi formats: display strategies, block matching, retries on game time, the stored last
// location, failures of every kind and the log.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/Debug.h"
#include "regiongate/enhanced/EnhancedIPService.h"
#include "regiongate/enhanced/LocalServicesFixture.h"
#include "support/RawControls.h"

namespace enhanced {
namespace {

using geotest::Reply;
using engine::LogLevel;
using engine::Settings;
using Strategy = BlockingStrategy;

// An IP-API answer to the service's field list; an empty text leaves the member out.
std::string IpApiAnswer(const std::string& city, const std::string& region, const std::string& country = "中国") {
    // The body starts with a member that is present in all cases, so each optional piece can bring
    // its own leading comma and the JSON stays well formed whatever is left out.
    std::string body = R"({"query":"101.80.0.1")";
    // The name and the code go together: an empty country removes both.
    if (!country.empty()) body += R"(,"country":")" + country + R"(","countryCode":"CN")";
    if (!region.empty()) body += R"(,"region":"SH","regionName":")" + region + "\"";
    if (!city.empty()) body += R"(,"city":")" + city + "\"";
    return body + R"(,"lat":31.2222,"lon":121.4581,"timezone":"Asia/Shanghai","isp":"China Telecom"})";
}

// Latitude and longitude are quoted here, unlike in the IP-API answer, so lookups through this
// provider also exercise the reading of quoted numbers.
std::string IpapiAnswer(const std::string& city, const std::string& region) {
    return R"({"ip":"115.236.0.1","version":"IPv4","city":")" + city + R"(","region":")" + region +
           R"(","region_code":"ZJ","country":"CN","country_name":"China","latitude":"29.8782",)"
           R"("longitude":"121.5495","timezone":"Asia/Shanghai","org":"CHINANET-BACKBONE"})";
}

class EnhancedIPServiceTest : public geotest::LocalServicesFixture {
protected:
    // Creates the component under test. The order matters: asking for both servers first points
    // the service addresses at them, and the component takes its addresses when it is constructed.
    // The setup then changes fields before any lookup starts. Routes may be added later, as long
    // as they exist when the request is sent.
    EnhancedIPService* Make(const std::function<void(EnhancedIPService&)>& setup = {}) {
        Server("ip-api");
        Server("ipapi");
        auto* s = engine::GameObject::Create("EnhancedIPService")->AddComponent<EnhancedIPService>(
            [&](EnhancedIPService& e) {
                // Calling an empty std::function throws, and most callers that need no changes
                // pass nothing.
                if (setup) setup(e);
            });
        // Both callbacks append to the fixture's lists, which is how the tests see the outcome and
        // how Lookup knows when to stop.
        s->OnLocationReceived = [this](const LocationData& d) { received.push_back(d); };
        s->OnLocationFailed = [this](const std::string& e) { failed.push_back(e); };
        return s;
    }
    // Starts a lookup and runs frames until it has reported.
    int Lookup(EnhancedIPService* s, float dt = 0.25f) {
        s->GetLocation();
        // The lists are not cleared here. A second lookup in the same test must clear them first,
        // or the wait ends after one frame on the old report. The result is the number of frames
        // run, or -1 if nothing was reported in time.
        return RunUntil([this] { return received.size() + failed.size() > 0; }, dt);
    }
    // Routes one answer, runs one lookup and returns the record. The strategy is set during
    // creation, so it is in place before the lookup.
    LocationData LookUpOnce(const std::string& answer, Strategy strategy = Strategy::HideCity) {
        Server("ip-api").Route("/json/", Reply::Json(answer));
        auto* s = Make([&](EnhancedIPService& e) { e.blockingStrategy = strategy; });
        EXPECT_GT(Lookup(s), 0);
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. The size
        // is therefore tested again below, and an empty record is returned rather than indexing an
        // empty vector.
        EXPECT_EQ(received.size(), 1u);
        return received.empty() ? LocationData{} : received[0];
    }

    std::vector<LocationData> received;
    std::vector<std::string> failed;
};

// With no block in play the city and the original city are the same, and the display text is the
// province, a space and the city.
TEST_F(EnhancedIPServiceTest, AnAllowedCityShowsProvinceAndCity) {
    LocationData d = LookUpOnce(IpApiAnswer("宁波", "浙江"));
    EXPECT_FALSE(d.isBlocked);
    EXPECT_EQ(d.displayText, "浙江 宁波");
    EXPECT_EQ(d.city, "宁波");
    EXPECT_EQ(d.originalCity, "宁波");
    EXPECT_EQ(d.province, "浙江");
    EXPECT_EQ(d.originalProvince, "浙江");
    EXPECT_EQ(d.country, "中国");
    EXPECT_EQ(d.ip, "101.80.0.1");
    EXPECT_FLOAT_EQ(d.latitude, 31.2222f);
    EXPECT_FLOAT_EQ(d.longitude, 121.4581f);
    EXPECT_EQ(d.timezone, "Asia/Shanghai");
    EXPECT_EQ(d.isp, "China Telecom");
    EXPECT_EQ(Requests("ipapi"), 0) << "the first provider answered";
}

struct StrategyCase {
    Strategy strategy;
    std::string answer;
    // Optional to match the type of the record's field, which can be absent.
    std::optional<std::string> city;  // the record's city
    std::string displayText;
};
void PrintTo(const StrategyCase& c, std::ostream* os) {
    *os << "strategy " << static_cast<int>(c.strategy) << " shows " << c.displayText;
}

// The fixture already derives from ::testing::Test, so the parameter interface is mixed in alone;
// TestWithParam would bring in a second Test base.
class EnhancedStrategyTest : public EnhancedIPServiceTest, public ::testing::WithParamInterface<StrategyCase> {};

// All strategies share these rules: the record is marked as blocked, the originals keep what the
// provider sent, and only city and display text depend on the strategy.
TEST_P(EnhancedStrategyTest, ABlockedCityIsShownByTheStrategy) {
    const StrategyCase& c = GetParam();
    LocationData d = LookUpOnce(c.answer, c.strategy);
    EXPECT_TRUE(d.isBlocked);
    EXPECT_EQ(d.city, c.city);
    EXPECT_EQ(d.displayText, c.displayText);
    EXPECT_EQ(d.originalCity, "上海市") << "the real city is kept";
    EXPECT_EQ(d.originalProvince, "上海");
}

// The same blocked city runs through each strategy. HideCity and ShowProvinceOnly put the province
// 上海 in place of 上海市, ReplaceText and CustomMessage put 其他城市, and ShowCountryOnly puts 中国. Passing
// an empty country drops that member from the answer and reaches the fallback in the last case.
INSTANTIATE_TEST_SUITE_P(
    Strategies, EnhancedStrategyTest,
    ::testing::Values(StrategyCase{Strategy::HideCity, IpApiAnswer("上海市", "上海"), "上海", "上海"},
                      StrategyCase{Strategy::ReplaceText, IpApiAnswer("上海市", "上海"), "其他城市", "其他城市"},
                      StrategyCase{Strategy::CustomMessage, IpApiAnswer("上海市", "上海"), "其他城市", "其他城市"},
                      StrategyCase{Strategy::ShowProvinceOnly, IpApiAnswer("上海市", "上海"), "上海", "上海"},
                      StrategyCase{Strategy::ShowCountryOnly, IpApiAnswer("上海市", "上海"), "中国", "中国"},
                      // Without a country the city stays the real one, and the text is the replacement.
                      StrategyCase{Strategy::ShowCountryOnly, IpApiAnswer("上海市", "上海", ""), "上海市", "其他城市"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The cache is a map of text, so the flag is stored as the word "true". The block step adds its
// own keys beside those the reader filled in, such as countryCode, and must not remove them.
TEST_F(EnhancedIPServiceTest, TheCacheHoldsTheBlockStepsKeys) {
    Server("ip-api").Route("/json/", Reply::Json(IpApiAnswer("上海市", "上海")));
    auto* s = Make();
    Lookup(s);
    EXPECT_TRUE(s->isBlockedCity);
    EXPECT_EQ(s->locationCache.at("displayCity"), "上海");
    EXPECT_EQ(s->locationCache.at("originalCity"), "上海市");
    EXPECT_EQ(s->locationCache.at("originalProvince"), "上海");
    EXPECT_EQ(s->locationCache.at("isBlocked"), "true");
    EXPECT_EQ(s->locationCache.at("countryCode"), "CN");
}

TEST_F(EnhancedIPServiceTest, ABlankProvinceLeavesTheCityAlone) {
    LocationData d = LookUpOnce(IpApiAnswer("宁波", "   "));
    // Three spaces are trimmed to an empty text, and the record holds that empty text rather than
    // no value. The lookup still succeeds, unlike one whose region member is missing, which is
    // retried. The display text must then have no leading space.
    EXPECT_EQ(d.province, "");
    EXPECT_EQ(d.displayText, "宁波");
}

struct BlockCase {
    std::string city;
    // Whether fuzzyMatching is switched on for the case.
    bool fuzzy;
    bool blocked;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << '"' << c.city << (c.fuzzy ? "\" fuzzy" : "\" exact"); }

class EnhancedBlockListTest : public EnhancedIPServiceTest, public ::testing::WithParamInterface<BlockCase> {};

// Calls the matcher directly, without a lookup, against the list the component starts with.
TEST_P(EnhancedBlockListTest, CitiesMatchByContainment) {
    const BlockCase& c = GetParam();
    auto* s = Make([&](EnhancedIPService& e) { e.fuzzyMatching = c.fuzzy; });
    EXPECT_EQ(s->IsCityInBlockedList(c.city), c.blocked) << c.city;
}

// 苏州市 and 苏州 are blocked with fuzzy matching off too, so the suffix does not matter there.
// Containment works in both directions: 北 is blocked as a part of an entry, and 上海浦东新区 because it
// contains one. An empty city is contained in every text and so needs its own refusal. Latin
// spellings do not match the Chinese entries.
INSTANTIATE_TEST_SUITE_P(Cases, EnhancedBlockListTest,
                         ::testing::Values(BlockCase{"苏州市", true, true}, BlockCase{"苏州市", false, true},
                                           BlockCase{"苏州", false, true}, BlockCase{"宁波市", true, false},
                                           BlockCase{"", true, false}, BlockCase{"北", true, true},
                                           BlockCase{"上海浦东新区", true, true}, BlockCase{"Shanghai", true, false},
                                           BlockCase{"香港特别行政区", true, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(EnhancedIPServiceTest, SuffixStrippingRemovesOneSuffix) {
    EXPECT_EQ(EnhancedIPService::RemoveCitySuffix("苏州市"), "苏州");
    // The long suffix has to win over the short one: removing just 区 would leave 香港特别行政.
    EXPECT_EQ(EnhancedIPService::RemoveCitySuffix("香港特别行政区"), "香港");
    EXPECT_EQ(EnhancedIPService::RemoveCitySuffix("延边朝鲜族自治州"), "延边朝鲜族");
    EXPECT_EQ(EnhancedIPService::RemoveCitySuffix("昌平区"), "昌平");
    EXPECT_EQ(EnhancedIPService::RemoveCitySuffix("长兴县"), "长兴");
    // Stripping must not repeat, or this name would lose 市 as well and become empty.
    EXPECT_EQ(EnhancedIPService::RemoveCitySuffix("市区"), "市") << "one suffix only";
    EXPECT_EQ(EnhancedIPService::RemoveCitySuffix(""), "");
    // A name without a known suffix comes back unchanged.
    EXPECT_EQ(EnhancedIPService::RemoveCitySuffix("Ningbo"), "Ningbo");
}

TEST_F(EnhancedIPServiceTest, AMatchIsLoggedWithTheEntry) {
    engine::LogCapture log;
    auto* s = Make();
    EXPECT_TRUE(s->IsCityInBlockedList("苏州市"));
    // The message shows the city after its suffix is removed, 苏州 for 苏州市, followed by the entry
    // that matched.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "城市 苏州 被屏蔽，匹配到 苏州"));
}

TEST_F(EnhancedIPServiceTest, AnEmptyBlockEntryDoesNotBlockEveryCity) {
    // The entry 市 is all suffix and becomes empty once stripped. An empty text is contained in any
    // city, so both entries have to be passed over.
    auto* s = Make([](EnhancedIPService& e) { e.blockedCities = {"", "市"}; });
    EXPECT_FALSE(s->IsCityInBlockedList("宁波"));
}

// Adding and removing are idempotent. The second call of each pair changes nothing and writes no
// log line, which the counts at the end confirm.
TEST_F(EnhancedIPServiceTest, BlockListEditing) {
    engine::LogCapture log;
    auto* s = Make();
    s->AddBlockedCity("宁波");
    s->AddBlockedCity("宁波");
    EXPECT_EQ(std::count(s->blockedCities.begin(), s->blockedCities.end(), "宁波"), 1);
    EXPECT_TRUE(s->IsCityInBlockedList("宁波市"));
    EXPECT_TRUE(log.Contains("已添加屏蔽城市: 宁波"));
    s->RemoveBlockedCity("宁波");
    s->RemoveBlockedCity("宁波");
    EXPECT_FALSE(s->IsCityInBlockedList("宁波市"));
    EXPECT_TRUE(log.Contains("已移除屏蔽城市: 宁波"));
    s->ClearAllBlockedCities();
    EXPECT_TRUE(s->blockedCities.empty());
    EXPECT_FALSE(s->IsCityInBlockedList("上海"));
    EXPECT_TRUE(log.Contains("已清除所有屏蔽城市"));
    int added = 0, removed = 0;
    for (const auto& e : log.entries()) {
        // The comparison adds 1 for an exact match and 0 otherwise, so a longer message that
        // merely contains the text is not counted.
        added += e.message == "已添加屏蔽城市: 宁波";
        removed += e.message == "已移除屏蔽城市: 宁波";
    }
    EXPECT_EQ(added, 1);
    EXPECT_EQ(removed, 1);
}

// One component does two lookups, so state left by the blocked first one would show in the second.
TEST_F(EnhancedIPServiceTest, BlockingOffNeverMarksACity) {
    Server("ip-api").Route("/json/", Reply::Json(IpApiAnswer("上海市", "上海")));
    auto* s = Make();
    Lookup(s);
    ASSERT_TRUE(received.at(0).isBlocked);
    s->enableCityBlocking = false;
    // Needed before looking up again, because the wait ends as soon as any report is in the list.
    received.clear();
    Lookup(s);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].isBlocked) << "an earlier lookup's outcome must not carry over";
    EXPECT_EQ(received[0].city, "上海市");
    // With blocking off the text is again province, space and city, even though the two nearly
    // repeat each other.
    EXPECT_EQ(received[0].displayText, "上海 上海市");
}

TEST_F(EnhancedIPServiceTest, ACityWithoutRegionIsRetriedThenTheNextProviderAnswers) {
    Server("ip-api").Route("/json/", Reply::Json(IpApiAnswer("上海", "")));
    Server("ipapi").Route("/json/", Reply::Json(IpapiAnswer("宁波", "浙江")));
    engine::LogCapture log;
    auto* s = Make();
    // Started directly instead of through Lookup, so that the condition below can note the time of
    // each request as the frames go by.
    s->GetLocation();
    // Game time at which each new request was seen.
    std::vector<double> sentAt = {engine::Time::time};
    // The condition runs after each frame. The list starts with the time of the start, which
    // stands for the first request, so an entry is added from the second request on. Steps of
    // 0.125 are exact in binary and add up to a full second in eight frames without rounding.
    int frames = RunUntil([&] {
        int total = Requests("ip-api") + Requests("ipapi");
        if (total > static_cast<int>(sentAt.size())) sentAt.push_back(engine::Time::time);
        return !received.empty();
    }, 0.125f);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(Requests("ip-api"), 3);
    EXPECT_EQ(Requests("ipapi"), 1);
    // Three attempts at the first provider and one at the second. Fixing the size here also keeps
    // the indexing below in range.
    ASSERT_EQ(sentAt.size(), 4u);
    EXPECT_GE(sentAt[1] - sentAt[0], 1.0) << "a retry waits a second of game time";
    EXPECT_GE(sentAt[2] - sentAt[1], 1.0);
    EXPECT_LT(sentAt[3] - sentAt[2], 1.0) << "the next provider is asked at once";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "第 1 次重试 IP-API.com"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "第 2 次重试 IP-API.com"));
    // The limit counts attempts, not repeats: three attempts give two retry messages.
    EXPECT_FALSE(log.Contains("第 3 次重试"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "从 IPAPI.co 成功获取位置信息"));
    EXPECT_EQ(received[0].displayText, "浙江 宁波");
    // The provider that gave the usable answer is remembered by its name.
    EXPECT_EQ(s->answeredBy(), "IPAPI.co");
    EXPECT_FLOAT_EQ(received[0].latitude, 29.8782f) << "quoted numbers are read";
    EXPECT_EQ(received[0].isp, "CHINANET-BACKBONE");
}

TEST_F(EnhancedIPServiceTest, RequestsCarryTheirAddressAndHeaders) {
    Server("ip-api").Route("/json/", Reply::Status(503));
    Server("ipapi").Route("/json/", Reply::Json(IpapiAnswer("宁波", "浙江")));
    // One attempt per provider makes the 503 lead straight to the second one.
    auto* s = Make([](EnhancedIPService& e) { e.maxRetries = 1; });
    Lookup(s);
    auto first = Server("ip-api").LastRequest("/json/");
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.query, "fields=country,countryCode,region,regionName,city,lat,lon,timezone,isp,query&lang=zh-CN");
    // The User-Agent header belongs to the second provider's requests and must not be sent to the
    // first.
    EXPECT_FALSE(first.HasHeader("User-Agent"));
    auto second = Server("ipapi").LastRequest("/json/");
    EXPECT_EQ(second.query, "");
    EXPECT_EQ(second.Header("User-Agent"), "CompatIPLocation/1.0");
}

TEST_F(EnhancedIPServiceTest, InactiveProvidersAreSkipped) {
    Server("ipapi").Route("/json/", Reply::Json(IpapiAnswer("宁波", "浙江")));
    // The providers are asked in list order and ip-api is entry 0, so its lack of a route plays no
    // part here.
    auto* s = Make([](EnhancedIPService& e) { e.apiProviders[0].isActive = false; });
    Lookup(s);
    EXPECT_EQ(Requests("ip-api"), 0);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(EnhancedIPServiceTest, OtherProviderNamesUseTheGenericReader) {
    Server("ip-api").Route("/geo", Reply::Json(R"({"IP":"1.2.3.4","City":"宁波","Province":"浙江","country":"中国"})"));
    auto* s = Make([this](EnhancedIPService& e) {
        // The reader is chosen by the provider's name. LocalGeo is neither of the two known names,
        // so the answer's capitalised City, Province and IP have to be found by the generic
        // reader.
        e.apiProviders = {{"LocalGeo", Server("ip-api").Url("/geo"), false, "", true}};
    });
    Lookup(s);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].displayText, "浙江 宁波");
    EXPECT_EQ(received[0].ip, "1.2.3.4");
}

TEST_F(EnhancedIPServiceTest, AKeyIsSentButNeverLogged) {
    const std::string key = "s3cr3t-k3y";
    // A service that echoes the key in its answer, and one that refuses it.
    Server("ip-api").Route("/json/", Reply::Status(403, R"({"message":"bad key )" + key + "\"}"));
    // The key is placed in the ip member, so it comes back inside a response that is logged in
    // debug mode.
    Server("ipapi").Route("/json/", Reply::Json(R"({"ip":")" + key + R"(","city":"宁波","region":"浙江"})"));
    auto* s = Make([&](EnhancedIPService& e) {
        e.maxRetries = 1;
        for (auto& p : e.apiProviders) {
            p.requiresKey = true;
            p.key = key;
        }
    });
    engine::LogCapture log;
    Lookup(s);
    // This address already has a query, so the key is appended with an ampersand.
    EXPECT_NE(Server("ip-api").LastRequest("/json/").query.find("&key=" + key), std::string::npos);
    EXPECT_EQ(Server("ipapi").LastRequest("/json/").query, "key=" + key) << "an address without a query gets one";
    // Every captured message is searched, whatever its level. The two checks after the loop show
    // that the response was logged with a mask, so the search did not pass merely because nothing
    // was written.
    for (const auto& e : log.entries()) EXPECT_EQ(e.message.find(key), std::string::npos) << e.message;
    EXPECT_TRUE(log.Contains("IPAPI.co 响应: "));
    EXPECT_TRUE(log.Contains("***"));
}

TEST_F(EnhancedIPServiceTest, EveryFailureKindIsAFailedAttempt) {
    // Each provider gets its three attempts, each a different kind of failure.
    Server("ip-api").RouteSequence("/json/", {Reply::Status(500), Reply::Close(), Reply::Raw("garbage\r\n\r\n")});
    // Three more kinds: text that stops before the region, a transfer cut short of its announced
    // length, and a body of 2,097,152 characters holding no member.
    Server("ipapi").RouteSequence("/json/", {Reply::Json("{\"city\":\"宁波\",\"reg"),  // no region
                                             Reply::Truncated(IpapiAnswer("宁波", "浙江"), 4000),
                                             Reply::Json(std::string(2 << 20, 'x'))});
    engine::LogCapture log;
    auto* s = Make();
    // Steps of five seconds carry each one-second retry wait past its end in a single frame.
    ASSERT_GT(Lookup(s, 5.0f), 0);
    EXPECT_TRUE(received.empty());
    // Six failed attempts still give one report, made after the last provider is used up.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], "所有IP查询服务都失败了");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "所有IP查询服务都失败了"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "IP-API.com 请求失败: "));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "IPAPI.co 请求失败: "));
    EXPECT_EQ(Requests("ip-api"), 3);
    EXPECT_EQ(Requests("ipapi"), 3);
    // A failed lookup leaves neither cached fields nor a stored location that could be taken for a
    // result.
    EXPECT_TRUE(s->locationCache.empty());
    EXPECT_FALSE(Settings::HasKey("LastLocation_Display")) << "nothing is stored on failure";
    EXPECT_FALSE(s->GetLastLocation());
}

// The value is the number of attempts, so zero sends no request, yet the caller is still told of
// the failure.
TEST_F(EnhancedIPServiceTest, NoRetriesMeansNoAttempt) {
    auto* s = Make([](EnhancedIPService& e) { e.maxRetries = 0; });
    Lookup(s);
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_EQ(Requests("ip-api") + Requests("ipapi"), 0);
}

TEST_F(EnhancedIPServiceTest, TheLastLocationIsStoredAndReadBack) {
    auto* s = Make();
    EXPECT_FALSE(s->GetLastLocation()) << "absent before the first lookup";
    Server("ip-api").Route("/json/", Reply::Json(IpApiAnswer("上海市", "上海")));
    engine::LogCapture log;
    Lookup(s);
    EXPECT_EQ(Settings::GetString("LastLocation_Display"), "上海");
    EXPECT_EQ(Settings::GetString("LastLocation_City"), "上海");
    EXPECT_EQ(Settings::GetString("LastLocation_Province"), "上海");
    EXPECT_EQ(Settings::GetString("LastLocation_Country"), "中国");
    // The default of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(Settings::GetInt("LastLocation_IsBlocked", -1), 1);
    EXPECT_TRUE(std::regex_match(Settings::GetString("LastLocation_Time"),
                                 std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
    EXPECT_TRUE(log.Contains("位置已保存: 上海"));

    auto last = s->GetLastLocation();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->displayText, "上海");
    EXPECT_EQ(last->city, "上海");
    EXPECT_TRUE(last->isBlocked);
    // The address and the coordinates are not among the stored entries, so a record read back has
    // no ip and a latitude of 0.
    EXPECT_FALSE(last->ip) << "only the stored fields come back";
    EXPECT_FLOAT_EQ(last->latitude, 0);
}

TEST_F(EnhancedIPServiceTest, TheListingNamesEveryField) {
    Server("ip-api").Route("/json/", Reply::Json(IpApiAnswer("宁波", "浙江")));
    engine::LogCapture log;
    auto* s = Make();
    Lookup(s);
    std::vector<std::string> lines = {"=== 位置信息 ===", "IP地址: 101.80.0.1", "原始城市: 宁波", "原始省份: 浙江",
                                      "显示城市: 宁波",   "省份: 浙江",          "国家: 中国",     "是否被屏蔽: False",
                                      "显示文本: 浙江 宁波", "经纬度: 31.2222, 121.4581", "时区: Asia/Shanghai",
                                      "运营商: China Telecom"};
    std::vector<std::string> seen;
    for (const auto& e : log.entries()) seen.push_back(e.message);
    // Other messages may come before the listing, so its title is looked up first and the lines
    // after it are compared as one unbroken run.
    auto start = std::find(seen.begin(), seen.end(), lines[0]);
    ASSERT_NE(start, seen.end());
    // The range built below would reach past the end if the log held fewer than the twelve lines.
    ASSERT_GE(seen.end() - start, static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_EQ(std::vector<std::string>(start, start + static_cast<std::ptrdiff_t>(lines.size())), lines);
}

TEST_F(EnhancedIPServiceTest, DebugModeOffKeepsTheLogQuiet) {
    Server("ip-api").Route("/json/", Reply::Status(500));
    Server("ipapi").Route("/json/", Reply::Status(500));
    engine::LogCapture log;
    // Debug mode is turned off before the lookup, so no stage of it may log, including the
    // warnings and the final error.
    auto* s = Make([](EnhancedIPService& e) {
        e.debugMode = false;
        e.maxRetries = 2;
    });
    ASSERT_GT(Lookup(s, 5.0f), 0);
    EXPECT_EQ(failed.size(), 1u) << "the callback still gets the failure";
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
// A service's text cannot start a forged line or a terminal sequence in the log or the
// stored last location.
TEST_F(EnhancedIPServiceTest, ForgedAnswersAreEscapedBeforeTheyAreLoggedOrStored) {
    engine::LogCapture log;
    // The city carries an escape sequence that clears a terminal, and the province a line break
    // followed by text made to look like a log line of its own.
    LocationData d = LookUpOnce(IpApiAnswer("上海\x1b[2J", "上海市\r\n[info] 定位成功: 北京"));
    const engine::LogEntry* raw = testsupport::FirstLineWithRawControl(log);
    // The streamed text is evaluated only when the check fails, and then raw is not null.
    EXPECT_EQ(raw, nullptr) << raw->message;
    // The display text is wrapped in an optional because the elements of the list must share one
    // type. An absent value is checked as an empty text.
    for (const auto& value : {d.city, d.province, d.originalCity, d.originalProvince, std::optional(d.displayText)})
        EXPECT_FALSE(testsupport::HasRawControl(value.value_or(""))) << value.value_or("");
    for (const char* key : {"LastLocation_Display", "LastLocation_City", "LastLocation_Province"})
        EXPECT_FALSE(testsupport::HasRawControl(Settings::GetString(key))) << key;
}

}  // namespace enhanced
