// The enhanced service's regular-expression readers over answers in each service's format,
// and their behaviour on hostile text.
#include <gtest/gtest.h>

#include <string>

#include "regiongate/enhanced/AnswerPatterns.h"
#include "regiongate/enhanced/AnswerReaders.h"

namespace enhanced {
namespace {

// An IP-API answer to the enhanced service's field list with lang=zh-CN.
const char* kIpApi =
    R"({"country":"中国","countryCode":"CN","region":"SH","regionName":"上海","city":"上海",)"
    R"("lat":31.2222,"lon":121.4581,"timezone":"Asia/Shanghai","isp":"China Telecom","query":"101.80.0.1"})";
// An ipapi answer (abridged to the members around the ones read).
const char* kIpapiCo =
    R"({"ip":"115.236.0.1","network":"115.236.0.0/16","version":"IPv4","city":"Ningbo","region":"Zhejiang",)"
    R"("region_code":"ZJ","country":"CN","country_name":"China","country_code":"CN","latitude":29.8782,)"
    R"("longitude":121.5495,"timezone":"Asia/Shanghai","utc_offset":"+0800","asn":"AS4134",)"
    R"("org":"CHINANET-BACKBONE"})";

// The whole map is compared, so a field the reader adds or drops fails the test. The expected
// region is 上海 from regionName, not the code SH held by region, and ip is taken from query.
// Numbers stay as their text: lat 31.2222 becomes "31.2222".
TEST(EnhancedAnswerReadersTest, IpApiAnswerFillsEveryField) {
    LocationFields expected = {{"ip", "101.80.0.1"},       {"city", "上海"},         {"region", "上海"},
                               {"country", "中国"},        {"countryCode", "CN"},    {"latitude", "31.2222"},
                               {"longitude", "121.4581"},  {"timezone", "Asia/Shanghai"}, {"isp", "China Telecom"}};
    EXPECT_EQ(ReadIPAPICom(kIpApi), expected);
}

// The body holds both country "CN" and country_name "China", and the country must come from the
// second. No countryCode is expected although country_code is present, and isp is filled from org.
TEST(EnhancedAnswerReadersTest, IpapiAnswerTakesCountryNameAndOrg) {
    LocationFields expected = {{"ip", "115.236.0.1"},     {"city", "Ningbo"},          {"region", "Zhejiang"},
                               {"country", "China"},      {"latitude", "29.8782"},     {"longitude", "121.5495"},
                               {"timezone", "Asia/Shanghai"}, {"isp", "CHINANET-BACKBONE"}};
    EXPECT_EQ(ReadIPAPICo(kIpapiCo), expected);
}

struct ReaderCase {
    const char* name;
    // A plain function pointer lets one table drive the readers of all three formats.
    LocationFields (*reader)(std::string_view);
    // The case owns the text, so the view handed to the reader stays valid for the call.
    std::string body;
    LocationFields expected;
};
// GoogleTest finds this through the argument's namespace, so it must stay beside ReaderCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class EnhancedReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(EnhancedReaderCases, ReadsWhatThePatternsAllow) {
    const ReaderCase& c = GetParam();
    EXPECT_EQ(c.reader(c.body), c.expected) << c.name;
}

// The expected maps list what may be found and nothing else: {"lat":"31.2","lon":-7} must give
// longitude alone. Test names are built from the index because the case names hold spaces and
// punctuation, which GoogleTest does not accept there.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnhancedReaderCases,
    ::testing::Values(
        ReaderCase{"values are trimmed", ReadIPAPICom, R"({"city":"  上海 ","regionName":"上海"})",
                   {{"city", "上海"}, {"region", "上海"}}},
        ReaderCase{"white space around the colon", ReadIPAPICom, "{\"city\" :\n \"杭州\",\"regionName\":\t\"浙江\"}",
                   {{"city", "杭州"}, {"region", "浙江"}}},
        ReaderCase{"keys are case-sensitive", ReadIPAPICom, R"({"City":"上海","REGIONNAME":"上海"})", {}},
        ReaderCase{"an empty string is no value", ReadIPAPICom, R"({"city":"","regionName":"上海"})",
                   {{"region", "上海"}}},
        ReaderCase{"a quoted number is not read by the IP-API reader", ReadIPAPICom, R"({"lat":"31.2","lon":-7})",
                   {{"longitude", "-7"}}},
        ReaderCase{"the ipapi reader takes numbers in quotes too", ReadIPAPICo,
                   R"({"latitude":"29.87","longitude":121.5})", {{"latitude", "29.87"}, {"longitude", "121.5"}}},
        ReaderCase{"the first occurrence anywhere wins, nested or not", ReadIPAPICom,
                   R"({"as":{"city":"北京"},"city":"上海"})", {{"city", "北京"}}},
        ReaderCase{"null and numbers are not strings", ReadIPAPICom, R"({"city":null,"regionName":5})", {}},
        ReaderCase{"generic: lower-case keys first", ReadGenericIP,
                   R"({"City":"B","city":"A","Province":"P","region":"R","Country":"C","query":"1.2.3.4"})",
                   {{"city", "A"}, {"region", "R"}, {"country", "C"}, {"ip", "1.2.3.4"}}},
        ReaderCase{"generic: the later spellings", ReadGenericIP, R"({"City":"宁波","Province":"浙江","IP":"1.1.1.1"})",
                   {{"city", "宁波"}, {"region", "浙江"}, {"ip", "1.1.1.1"}}},
        ReaderCase{"invalid UTF-8 reads as nothing", ReadIPAPICom, "{\"city\":\"\xff\xfe\",\"regionName\":\"x\"}", {}},
        ReaderCase{"an unterminated value", ReadIPAPICom, R"({"city":"上海)", {}},
        ReaderCase{"not JSON at all", ReadGenericIP, "<html><body>502 Bad Gateway</body></html>", {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(EnhancedAnswerPatternsTest, KeysAreMatchedLiterally) {
    // A key holding pattern characters must not act as a pattern.
    EXPECT_EQ(FindStringMember(R"({"a.b":"x","aXb":"y"})", "a.b"), "x");
    // The check above would also pass with an unescaped key, since "a.b" stands first in its body.
    // Here a stop meaning any character would match aXb, so this is the check that proves the
    // escaping.
    EXPECT_EQ(FindStringMember(R"({"aXb":"y"})", "a.b"), std::nullopt);
    // Unescaped, the parenthesis would open a group that is not closed, and the pattern would be
    // invalid.
    EXPECT_EQ(FindStringMember(R"({"(x":"y"})", "(x"), "y");
}

TEST(EnhancedAnswerPatternsTest, NumbersAreDigitsStopsAndMinusSigns) {
    // The match ends at the first character outside the number set, so -31.5e3 is read as -31.5
    // and the exponent is lost.
    EXPECT_EQ(FindNumberMember(R"({"lat":-31.5e3})", "lat", false), "-31.5");
    // The last argument permits quotes around the number.
    EXPECT_EQ(FindNumberMember(R"({"lat":"31"})", "lat", true), "31");
    EXPECT_EQ(FindNumberMember(R"({"lat":true})", "lat", true), std::nullopt);
}

TEST(EnhancedAnswerPatternsTest, HugeHostileBodiesEndWithoutAMatch) {
    // A body of a mebibyte built to make a backtracking matcher work hard.
    std::string body = "{\"city\"" + std::string(1 << 20, ' ');
    // The key is followed by 1,048,576 spaces and no colon, so the match can fail only after the
    // white space is used up.
    EXPECT_EQ(FindStringMember(body, "city"), std::nullopt);
    std::string quotes = "{\"city\":\"" + std::string(1 << 20, 'a');
    // The value opens but has no closing quote, which makes it no value at all.
    EXPECT_EQ(FindStringMember(quotes, "city"), std::nullopt);
    // Near misses at every turn: the key and colon, then never a string.
    std::string misses;
    for (int i = 0; i < 100000; ++i) misses += "\"city\" : 1,\"regionName\":[";
    // The reader tries its fields against 100,000 repeats in which city holds a number and
    // regionName opens an array.
    EXPECT_TRUE(ReadIPAPICom(misses).empty());
}

}  // namespace
}  // namespace enhanced
