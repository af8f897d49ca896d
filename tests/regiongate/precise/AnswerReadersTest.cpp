// Reading providers' answers: the tolerant extractor, each layout, the city check and
// the translation table; hostile text is a rejected answer, never a crash.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "regiongate/precise/AnswerReaders.h"
#include "regiongate/precise/CityNames.h"

namespace precise {
namespace {

// An absent value means that no usable member was found, while an empty string means that the
// member exists and holds nothing.
struct ExtractCase {
    const char* json;
    const char* key;
    std::optional<std::string> value;
};
void PrintTo(const ExtractCase& c, std::ostream* os) { *os << c.key << " in " << c.json; }

class PreciseExtractJSONValueTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(PreciseExtractJSONValueTest, FindsTheFirstMember) {
    EXPECT_EQ(ExtractJSONValue(GetParam().json, GetParam().key), GetParam().value) << GetParam().json;
}

// A lone opening quote counts as a truncated string and gives no value, whereas "abc without its
// end comes back with the quote still attached. The broken UTF-8 case has two bytes of a
// three-byte character, and the whole value is refused. A member inside a nested object is found
// as well, and of two equal keys the first one wins.
INSTANTIATE_TEST_SUITE_P(
    Members, PreciseExtractJSONValueTest,
    ::testing::Values(ExtractCase{R"({"city":"上海"})", "city", "上海"},
                      ExtractCase{R"({ "city" :  "Chengdu" , "x":1})", "city", "Chengdu"},
                      ExtractCase{R"({"City":"Wuhan"})", "city", "Wuhan"},                // keys are case-free
                      ExtractCase{R"({"regionName":"四川省"})", "region", std::nullopt},  // whole keys only
                      ExtractCase{R"({"lat":39.9042,"lon":116.4})", "lat", "39.9042"},
                      ExtractCase{R"({"lon":116.4})", "lon", "116.4"},
                      ExtractCase{R"({"isProxy":false})", "isProxy", "false"},
                      ExtractCase{R"({"city":null,"x":1})", "city", std::nullopt},  // null names nothing
                      ExtractCase{R"({"city":""})", "city", ""}, ExtractCase{R"({"city":  42 })", "city", "42"},
                      ExtractCase{R"({"a":{"city":"深圳"}})", "city", "深圳"},
                      ExtractCase{R"({"city":"北京","city":"上海"})", "city", "北京"},
                      ExtractCase{R"({"city":")", "city", std::nullopt},             // truncated string
                      ExtractCase{R"({"city":"abc)", "city", "\"abc"},               // unfinished string taken as it is
                      ExtractCase{"{\"city\":\"\xE5\x8C\"}", "city", std::nullopt},  // broken UTF-8
                      ExtractCase{R"(not json at all)", "city", std::nullopt},
                      ExtractCase{R"({"a.b":"x"})", "a.b", "x"},  // keys are literal text, not patterns
                      ExtractCase{R"({"aXb":"x"})", "a.b", std::nullopt}));

TEST(PreciseExtractJSONValueTest, HugeAndPathologicalTextEndsWithoutAValue) {
    std::string many(1 << 20, ' ');
    many.insert(0, "{\"city\":");
    EXPECT_EQ(ExtractJSONValue(many, "city"), "") << "white space only: trimmed to nothing";
    std::string repeated;
    // Builds 20000 keys in a row with no value between them. What comes back is left open; the
    // call just must not throw.
    for (int i = 0; i < 20000; ++i) repeated += "\"city\":";
    EXPECT_NO_THROW(ExtractJSONValue(repeated, "city"));
    std::string longValue = "{\"city\":\"" + std::string(500000, 'a') + "\"}";
    EXPECT_EQ(ExtractJSONValue(longValue, "city")->size(), 500000u);
}

// Readers write into the shared detail. Tests that read twice reset it in between, so that a field
// left by the first answer cannot satisfy a check on the second.
class PreciseReaderTest : public ::testing::Test {
protected:
    std::vector<CityMapping> mappings = CreateDefaultCityMappings();
    APIDetail detail;
};

// The city loses its 市 suffix while the province keeps 省. The body also holds region SC, so the
// expected province proves that regionName is the member read.
TEST_F(PreciseReaderTest, IpApiTakesItsChineseFields) {
    const char* body = R"({"status":"success","country":"中国","countryCode":"CN","region":"SC","regionName":"四川省",)"
                       R"("city":"成都市","district":"","zip":"","lat":30.66,"lon":104.06,"timezone":"Asia/Shanghai",)"
                       R"("isp":"Chinanet","org":"","as":"AS4134","query":"171.221.1.2"})";
    ASSERT_TRUE(ParseIPAPIResponse(body, detail, mappings));
    EXPECT_EQ(detail.city, "成都");
    EXPECT_EQ(detail.province, "四川省");
    EXPECT_EQ(detail.country, "中国");
    EXPECT_EQ(detail.ip, "171.221.1.2");
    // Confidence is a fixed figure that depends on the reader: 0.85 here, and other values between
    // 0.6 and 0.9 in the tests below.
    EXPECT_FLOAT_EQ(detail.confidence, 0.85f);
}

// The status is examined before anything else. The service's own message becomes the error if
// there is one, otherwise a fixed text does, and a city in the failed answer is ignored.
TEST_F(PreciseReaderTest, IpApiFailureStatusCarriesTheServiceMessage) {
    EXPECT_FALSE(
        ParseIPAPIResponse(R"({"status":"fail","message":"private range","query":"10.0.0.1"})", detail, mappings));
    EXPECT_EQ(detail.error, "private range");
    detail = {};
    EXPECT_FALSE(ParseIPAPIResponse(R"({"status":"fail","city":"北京"})", detail, mappings));
    EXPECT_EQ(detail.error, "API返回失败状态");
    EXPECT_TRUE(detail.city.empty()) << "nothing is read from a failed answer";
}

// Spelling in any letter case maps to the same Chinese city. The province is passed through
// untranslated.
TEST_F(PreciseReaderTest, IpapiCoTranslatesEnglishCities) {
    for (const char* city : {"Chengdu", "CHENGDU", "chengdu"}) {
        detail = {};
        std::string body = std::string(R"({"ip":"1.2.3.4","city":")") + city +
                           R"(","region":"Sichuan","country":"CN","country_name":"China","latitude":30.6})";
        ASSERT_TRUE(ParseIPAPICoResponse(body, detail, mappings)) << city;
        EXPECT_EQ(detail.city, "成都") << city;
        EXPECT_EQ(detail.province, "Sichuan");
        EXPECT_EQ(detail.country, "China") << "country_name, not the code";
        EXPECT_FLOAT_EQ(detail.confidence, 0.8f);
    }
}

// Translation matters here beyond language: ValidateAPIDetail refuses an apostrophe, so Xi'an left
// as it is would fail that check, while 西安 has no such character. Without a city the reader
// returns false and sets the error itself.
TEST_F(PreciseReaderTest, IpinfoTranslatesAndRejectsAMissingCity) {
    ASSERT_TRUE(ParseIPInfoResponse(R"({"ip":"1.2.3.4","city":"Xi'an","region":"Shaanxi","country":"CN",)"
                                    R"("loc":"34.2,108.9","timezone":"Asia/Shanghai"})",
                                    detail, mappings));
    EXPECT_EQ(detail.city, "西安");
    EXPECT_EQ(detail.country, "CN");
    EXPECT_FLOAT_EQ(detail.confidence, 0.75f);
    detail = {};
    EXPECT_FALSE(ParseIPInfoResponse(R"({"ip":"1.2.3.4","bogon":true})", detail, mappings));
    EXPECT_EQ(detail.error, "城市信息为空");
}

// This reader is the exception in leaving an English city alone: Hangzhou stays Hangzhou, where
// the ipapi.co and ipinfo readers turn such names into Chinese. Its members also carry longer
// names, such as cityName and ipAddress.
TEST_F(PreciseReaderTest, FreeIpApiKeepsTheProvidersForm) {
    ASSERT_TRUE(ParseFreeIPAPIResponse(R"({"ipVersion":4,"ipAddress":"1.2.3.4","latitude":30.2,"longitude":120.1,)"
                                       R"("countryName":"China","countryCode":"CN","timeZone":"+08:00",)"
                                       R"("cityName":"Hangzhou","regionName":"Zhejiang","isProxy":false})",
                                       detail, mappings));
    EXPECT_EQ(detail.city, "Hangzhou");
    EXPECT_EQ(detail.province, "Zhejiang");
    EXPECT_EQ(detail.ip, "1.2.3.4");
    EXPECT_FLOAT_EQ(detail.confidence, 0.7f);
}

TEST_F(PreciseReaderTest, IpGeolocationReadsStateAndCountryName) {
    ASSERT_TRUE(ParseIPGeolocationResponse(R"({"ip":"1.2.3.4","country_code2":"CN","country_name":"China",)"
                                           R"("state_prov":"Guangdong","city":"Shenzhen","latitude":"22.5"})",
                                           detail, mappings));
    EXPECT_EQ(detail.city, "深圳") << "through the mapping's alias";
    EXPECT_EQ(detail.province, "Guangdong");
    EXPECT_FLOAT_EQ(detail.confidence, 0.9f);
}

// The first body has only the alternative names, so the fallbacks must be reached. The second
// offers two candidates for province and for address, with the losing one written first, which
// shows that the reader's key order decides and not the order in the text.
TEST_F(PreciseReaderTest, GenericReaderTriesItsKeysInOrder) {
    ASSERT_TRUE(ParseGenericResponse(R"({"cityName":"天津","state":"天津","countryName":"中国","ipAddress":"9.9.9.9"})",
                                     detail, mappings));
    EXPECT_EQ(detail.city, "天津");
    EXPECT_EQ(detail.province, "天津");
    EXPECT_EQ(detail.country, "中国");
    EXPECT_EQ(detail.ip, "9.9.9.9");
    EXPECT_FLOAT_EQ(detail.confidence, 0.6f);
    detail = {};
    ASSERT_TRUE(ParseGenericResponse(
        R"({"province":"甲","region":"乙","city":"青岛","query":"1.1.1.1","ip":"2.2.2.2"})", detail, mappings));
    EXPECT_EQ(detail.province, "乙") << "region comes before province";
    EXPECT_EQ(detail.ip, "2.2.2.2") << "ip comes before query";
}

TEST_F(PreciseReaderTest, ParseAPIResponseChoosesByParserName) {
    // Holds both city and cityName with different cities, so the result reveals which reader ran.
    // FREE_IP_API takes cityName and gives 上海; the others take city and translate Beijing. The
    // status member is there for the IP_API reader, which checks it.
    const char* body = R"({"status":"success","city":"Beijing","cityName":"上海"})";
    struct Choice {
        const char* parser;
        const char* city;
    };
    // An unknown parser name is no error: it falls back to the generic reader.
    for (auto [parser, city] : {Choice{"IP_API", "北京"}, Choice{"IPAPI_CO", "北京"}, Choice{"FREE_IP_API", "上海"},
                                Choice{"SOMETHING_ELSE", "北京"}}) {
        APIProvider provider;
        provider.name = "p";
        provider.responseParser = parser;
        detail = {};
        ASSERT_TRUE(ParseAPIResponse(provider, body, detail, mappings, [](const std::string&, LogType) {})) << parser;
        EXPECT_EQ(detail.city, city) << parser;
    }
}

// The error is compared for valid cities too, where it has to stay empty.
struct ValidationCase {
    const char* city;
    bool valid;
    const char* error;
};
void PrintTo(const ValidationCase& c, std::ostream* os) { *os << '"' << c.city << '"'; }

class PreciseValidateAPIDetailTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(PreciseValidateAPIDetailTest, ChecksLengthAndCharacters) {
    APIDetail detail;
    detail.city = GetParam().city;
    // Validation writes its reason into detail.error, so the call has to come before the
    // comparison below.
    EXPECT_EQ(ValidateAPIDetail(detail, CreateDefaultCityMappings()), GetParam().valid) << GetParam().city;
    EXPECT_EQ(detail.error, GetParam().error);
}

// Length is counted in characters after clean-up, not in bytes: twenty Chinese characters pass
// although they take 60 bytes, and so do twenty letters, but 21 letters or a single character do
// not. The lone 市 is stripped as a suffix, which leaves nothing to print after the colon. St. Paul
// loses its space before the check, so the message reads St.Paul; the full stop is what gets it
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cities, PreciseValidateAPIDetailTest,
    ::testing::Values(ValidationCase{"", false, "城市信息为空"}, ValidationCase{"京", false, "城市名长度异常: 京"},
                      ValidationCase{"北京市", true, ""}, ValidationCase{"市", false, "城市名长度异常: "},
                      ValidationCase{"Abcdefghijklmnopqrst", true, ""},
                      ValidationCase{"Abcdefghijklmnopqrstu", false, "城市名长度异常: Abcdefghijklmnopqrstu"},
                      ValidationCase{"一二三四五六七八九十一二三四五六七八九十", true, ""},
                      ValidationCase{"District 9", true, ""}, ValidationCase{"Area51", true, ""},
                      ValidationCase{"Wu,han", false, "城市名包含无效字符: Wu,han"},
                      ValidationCase{"St. Paul", false, "城市名包含无效字符: St.Paul"},
                      ValidationCase{"Xi'an", false, "城市名包含无效字符: Xi'an"},
                      ValidationCase{"Saint-Denis", true, ""}, ValidationCase{"阿·勒泰", true, ""},
                      ValidationCase{"<script>", false, "城市名包含无效字符: <script>"}));

// Letters are judged by Unicode, so ü and Cyrillic pass. A stray lead byte at the end spoils the
// whole name, even after two good characters.
TEST(PreciseValidateAPIDetailTest, DigitsAndLettersOfAnyScriptPass) {
    EXPECT_TRUE(IsValidCityName("Zürich2"));
    EXPECT_TRUE(IsValidCityName("Москва"));
    EXPECT_FALSE(IsValidCityName(""));
    EXPECT_FALSE(IsValidCityName("北京\xE5"));
}

TEST(PreciseChineseTextTest, DetectsTheCjkBlocks) {
    EXPECT_TRUE(ContainsChineseCharacters("abc北"));
    EXPECT_TRUE(ContainsChineseCharacters("\xE3\x90\x80"));  // U+3400
    EXPECT_TRUE(ContainsChineseCharacters("\xEF\xA4\x80"));  // U+F900
    // Japanese kana lie outside the ideograph blocks and do not count as Chinese, although both
    // scripts take three bytes per character in UTF-8.
    EXPECT_FALSE(ContainsChineseCharacters("ひらがな"));
    EXPECT_FALSE(ContainsChineseCharacters(""));
    EXPECT_FALSE(ContainsChineseCharacters("\xE4\xB8"));  // cut short
}

// XIAN matches without the apostrophe as well as without regard to case. Lhasa has no entry in the
// table and comes back as given, so a caller cannot tell from the result alone whether a
// translation took place.
TEST(PreciseTranslateCityTest, ExactThenCaseFreeThenUnchanged) {
    EXPECT_EQ(TranslateCityToChinese("Xi'an"), "西安");
    EXPECT_EQ(TranslateCityToChinese("XIAN"), "西安");
    EXPECT_EQ(TranslateCityToChinese("dalian"), "大连");
    EXPECT_EQ(TranslateCityToChinese("Lhasa"), "Lhasa");
    EXPECT_EQ(TranslateCityToChinese(""), "");
}

}  // namespace
}  // namespace precise
