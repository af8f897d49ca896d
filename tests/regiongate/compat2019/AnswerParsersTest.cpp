// The Compat2019 answer parsers over answers in each service's format, and the string-member
// look-up they share.
#include <gtest/gtest.h>

#include <string>

#include "regiongate/compat2019/AnswerParsers.h"
#include "regiongate/compat2019/Compat2019TestAnswers.h"

namespace compat2019 {
namespace {

using namespace testanswers;

// One answer body and the detail expected from it. parserType picks the parser, and a type without
// a parser of its own goes to the general one. The fields after valid count only when valid is
// true.
struct ParserCase {
    const char* name;
    const char* parserType;
    std::string body;
    bool valid;
    std::string city, province, country, ip;
    float confidence;
};
// GoogleTest finds this by argument-dependent look-up and prints the name; without it a failure
// would show the bytes of the struct.
void PrintTo(const ParserCase& c, std::ostream* os) { *os << c.name; }

// An answer that gives no usable city.
ParserCase Invalid(const char* name, const char* parserType, std::string body) {
    // The empty fields are placeholders that are not compared, because ReadsTheAnswer returns
    // early for an invalid case.
    return {name, parserType, std::move(body), false, "", "", "", "", 0};
}

class Compat2019ParserCases : public ::testing::TestWithParam<ParserCase> {};

TEST_P(Compat2019ParserCases, ReadsTheAnswer) {
    const ParserCase& c = GetParam();
    VerificationDetail d;
    ParseAnswer(c.parserType, c.body, d);
    // An assertion, not an expectation: with the wrong validity the field checks below would only
    // add noise.
    ASSERT_EQ(d.isValid, c.valid) << c.name;
    if (!c.valid) return;
    EXPECT_EQ(d.city, c.city) << c.name;
    EXPECT_EQ(d.province, c.province) << c.name;
    EXPECT_EQ(d.country, c.country) << c.name;
    EXPECT_EQ(d.ip, c.ip) << c.name;
    // The confidence depends on the parser, not on the body, except for MyIP: 0.7 with a city, 0.5
    // with a country alone.
    EXPECT_FLOAT_EQ(d.confidence, c.confidence) << c.name;
}

// The cases also fix which parsers translate: IPAPICo and IPInfo turn a known English city into
// Chinese, while IPAPI and MyIP keep it as it came. Provinces and countries stay untranslated. For
// IPAPI a space after the colon of the status is enough to refuse the answer. Tests are named by
// index because the case names hold spaces and commas, which GoogleTest does not allow in test
// names.
INSTANTIATE_TEST_SUITE_P(
    Cases, Compat2019ParserCases,
    ::testing::Values(
        ParserCase{"IP-API, normalised", "IPAPI", IpApi("北京市", "北京市"), true, "北京", "北京市", "中国", "123.112.0.1",
                   0.85f},
        ParserCase{"IP-API, not translated", "IPAPI", IpApi("Beijing", "Beijing"), true, "Beijing", "Beijing", "中国",
                   "123.112.0.1", 0.85f},
        Invalid("IP-API reporting failure", "IPAPI", kIpApiFailure),
        Invalid("IP-API without the compact status", "IPAPI", R"({"status": "success","city":"北京"})"),
        Invalid("IP-API with an empty city", "IPAPI", IpApi("", "北京市")),
        ParserCase{"ipapi, translated", "IPAPICo", IpapiCo("Hangzhou"), true, "杭州", "Zhejiang", "China",
                   "115.236.0.1", 0.8f},
        ParserCase{"ipapi, a Chinese city is kept", "IPAPICo", IpapiCo("宁波市"), true, "宁波", "Zhejiang", "China",
                   "115.236.0.1", 0.8f},
        ParserCase{"ipapi, unknown English stays", "IPAPICo", IpapiCo("Ningbo"), true, "Ningbo", "Zhejiang", "China",
                   "115.236.0.1", 0.8f},
        Invalid("ipapi rate limit", "IPAPICo", kIpapiRateLimited),
        ParserCase{"MyIP with a city", "MyIP", R"({"ip":"1.2.3.4","country":"China","cc":"CN","city":"Beijing"})", true,
                   "Beijing", "", "China", "1.2.3.4", 0.7f},
        ParserCase{"MyIP as it answers: a country only", "MyIP", MyIp(), true, "未知城市", "", "China", "123.112.0.1",
                   0.5f},
        Invalid("MyIP with nothing", "MyIP", R"({"ip":"1.2.3.4"})"),
        ParserCase{"ipinfo, Xi'an City translated by substring", "IPInfo", IpInfo("Xi'an City"), true, "西安",
                   "Shaanxi", "CN", "123.139.0.1", 0.75f},
        Invalid("ipinfo bogon", "IPInfo", R"({"ip":"127.0.0.1","bogon":true})"),
        ParserCase{"any other type: cityName and province", "Other",
                   R"({"cityName":"宁波","province":"浙江","country":"中国","query":"9.9.9.9"})", true, "宁波", "浙江",
                   "中国", "9.9.9.9", 0.65f},
        ParserCase{"any other type: City before cityName", "Other", R"({"cityName":"B","City":"A","region":"R"})",
                   true, "A", "R", "", "", 0.65f},
        Invalid("a city of spaces is no city", "IPInfo", IpInfo("   ")),
        Invalid("a city that normalises to nothing", "IPAPI", IpApi("市", "北京")),
        Invalid("garbage", "IPAPI", "\x01\x02<html>"),
        Invalid("truncated", "IPInfo", R"({"ip":"1.2.3.4","city":"Bei)")),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Compat2019ExtractJsonValueTest, FindsOnlyStringValuesAndTheFirstOccurrence) {
    EXPECT_EQ(ExtractJsonValue(R"({"city" : "上海"})", "city"), "上海");
    // The look-up goes by position in the text and not by nesting, so the inner city wins over the
    // top-level one that follows it.
    EXPECT_EQ(ExtractJsonValue(R"({"a":{"city":"x"},"city":"y"})", "city"), "x");
    EXPECT_EQ(ExtractJsonValue(R"({"city":null})", "city"), std::nullopt);
    EXPECT_EQ(ExtractJsonValue(R"({"lat":31.2})", "lat"), std::nullopt);
    // An empty string gives the same result as a missing member, so callers have one case to
    // handle.
    EXPECT_EQ(ExtractJsonValue(R"({"city":""})", "city"), std::nullopt);
    EXPECT_EQ(ExtractJsonValue(R"({"City":"x"})", "city"), std::nullopt) << "case-sensitive";
    EXPECT_EQ(ExtractJsonValue(R"({"ci.y":"x"})", "ci.y"), "x");
    // The value ends at the first quote, even an escaped one, which leaves the letter and the
    // backslash.
    EXPECT_EQ(ExtractJsonValue(R"({"city":"a\"b"})", "city"), "a\\") << "escapes are not decoded";
    // The byte 0xC3 opens a two-byte character, but the closing quote follows it, so no value is
    // returned.
    EXPECT_EQ(ExtractJsonValue("{\"city\":\"\xc3\"}", "city"), std::nullopt) << "invalid UTF-8";
}

}  // namespace
}  // namespace compat2019
