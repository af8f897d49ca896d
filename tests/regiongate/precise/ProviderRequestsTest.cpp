// The default providers, which are asked, and how one request is addressed and headed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regiongate/common/GeoServices.h"
#include "regiongate/precise/ProviderRequests.h"

namespace precise {
namespace {

// Checks the steps that turn the provider table into web requests, without any server. Defaults
// are built from the service table, filtered and sorted into the list to ask, and a provider's
// template is then filled into a URL, wrapped as a request and masked for logging. The functions
// are called directly with fixed inputs, so results can be compared as whole strings. The service
// table is shared by the process, which is why the fixture resets it after each of its tests; its
// log sink keeps only warnings.
class PreciseProviderRequestsTest : public ::testing::Test {
protected:
    void TearDown() override { regiongate::GeoServices::Reset(); }
    std::vector<std::string> warnings;
    LogSink log = [this](const std::string& m, LogType t) {
        if (t == LogType::Warning) warnings.push_back(m);
    };
};

TEST_F(PreciseProviderRequestsTest, DefaultsFollowTheTable) {
    auto p = GetDefaultAPIProviders();
    ASSERT_EQ(p.size(), 5u);
    struct Row {
        const char* parser;
        int priority;
        float weight;
        int timeout;
        int retries;
    };
    const Row rows[] = {{"IP_API", 1, 0.9f, 8, 2},
                        {"IPAPI_CO", 2, 0.8f, 10, 2},
                        {"IPINFO", 3, 0.7f, 10, 2},
                        {"FREE_IP_API", 4, 0.6f, 8, 2},
                        {"IPGEOLOCATION", 5, 0.95f, 10, 3}};
    // The list comes in priority order, so index and row agree. The weight does not follow it: the
    // last provider has the highest, 0.95.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(p[i].responseParser, rows[i].parser);
        EXPECT_EQ(p[i].priority, rows[i].priority);
        EXPECT_FLOAT_EQ(p[i].weight, rows[i].weight);
        EXPECT_EQ(p[i].timeoutSeconds, rows[i].timeout);
        EXPECT_EQ(p[i].maxRetries, rows[i].retries);
        EXPECT_EQ(p[i].requestMethod, "GET");
        EXPECT_TRUE(p[i].isActive);
        EXPECT_FLOAT_EQ(p[i].retryDelay, 1);
    }
    EXPECT_EQ(p[0].name, regiongate::GeoServices::DisplayName("ip-api"));
    EXPECT_EQ(p[3].name, "FreeIPAPI");
    EXPECT_EQ(p[4].name, "IPGeolocation");
    EXPECT_EQ(p[0].urlTemplate,
              "http://ip-api.com/json/?fields=status,message,country,countryCode,region,regionName,city,district,zip,"
              "lat,lon,timezone,isp,org,as,query&lang=zh-CN");
    EXPECT_EQ(p[1].urlTemplate, "https://ipapi.co/json/");
    EXPECT_EQ(p[3].urlTemplate, "https://freeipapi.com/api/json");
    ASSERT_EQ(p[1].customHeaders.size(), 1u);
    EXPECT_EQ(p[1].customHeaders[0].key, "User-Agent");
    // The provider is active in the table yet has no key, and that combination is what keeps it
    // out of the list to ask until a key is set.
    EXPECT_TRUE(p[4].requiresAPIKey);
    EXPECT_TRUE(p[4].apiKey.empty());
}

TEST_F(PreciseProviderRequestsTest, DefaultsFollowTheConfiguredBase) {
    // Only the scheme and host are replaced; the service's own path, /json, is added to the new
    // base. The defaults must be fetched after the change, as they are built from the table at the
    // call.
    ASSERT_TRUE(regiongate::GeoServices::SetBase("ipinfo", "http://127.0.0.1:9"));
    EXPECT_EQ(GetDefaultAPIProviders()[2].urlTemplate, "http://127.0.0.1:9/json");
}

TEST_F(PreciseProviderRequestsTest, ActiveProvidersLeaveOutInactiveAndKeylessOnesAndSortByPriority) {
    std::vector<APIProvider> p(4);
    p[0].name = "late";
    p[0].priority = 9;
    p[1].name = "off";
    p[1].isActive = false;
    p[2].name = "keyless";
    p[2].requiresAPIKey = true;
    p[3].name = "early";
    p[3].priority = 0;
    // The result holds indexes into the given vector, sorted by rising priority: "early" with 0 is
    // index 3, "late" with 9 is index 0. An index is only good as long as the vector keeps its
    // order.
    EXPECT_EQ(GetActiveAPIProviders(p, log), (std::vector<size_t>{3, 0}));
    // The inactive provider is dropped silently and only the keyless one warns. This has to be
    // checked before the next call, which logs to the same list.
    EXPECT_EQ(warnings, (std::vector<std::string>{"API keyless 需要API密钥但未提供"}));
    EXPECT_EQ(GetActiveAPIProviders(GetDefaultAPIProviders(), log).size(), 4u) << "the default key is empty";
}

struct UrlCase {
    const char* templ;
    const char* ip;
    const char* url;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of UrlCase.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.templ << " with " << c.ip; }

class PreciseBuildAPIURLTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(PreciseBuildAPIURLTest, FillsTheAddressAndAddsATimeParameter) {
    APIProvider provider;
    provider.urlTemplate = GetParam().templ;
    // The time is an argument, so the full URL can be compared exactly.
    EXPECT_EQ(BuildAPIURL(provider, GetParam().ip, 12345), GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, PreciseBuildAPIURLTest,
    ::testing::Values(UrlCase{"http://h/json/", "1.2.3.4", "http://h/json/?_t=12345"},
                      UrlCase{"http://h/json/?lang=zh-CN", "1.2.3.4", "http://h/json/?lang=zh-CN&_t=12345"},
                      UrlCase{"http://h/geo/{IP}/x?a={IP}", "1.2.3.4", "http://h/geo/1.2.3.4/x?a=1.2.3.4&_t=12345"},
                      UrlCase{"http://h/lookup", "1.2.3.4", "http://h/lookup?ip=1.2.3.4&_t=12345"},
                      UrlCase{"http://h/lookup?f=1", "1.2.3.4", "http://h/lookup?f=1&ip=1.2.3.4&_t=12345"},
                      UrlCase{"http://h/lookup?ip=", "1.2.3.4", "http://h/lookup?ip=&_t=12345"},
                      // an address can never reshape the request
                      UrlCase{"http://h/geo/{IP}", "1.2.3.4/../x?y#", "http://h/geo/1.2.3.4%2F..%2Fx%3Fy%23?_t=12345"},
                      UrlCase{"http://h/lookup", "a&admin=1", "http://h/lookup?ip=a%26admin%3D1&_t=12345"},
                      UrlCase{"http://h/geo/{IP}", "2001:db8::1", "http://h/geo/2001:db8::1?_t=12345"}));

TEST(PreciseBuildAPIURLTest, KeyGoesInOnlyWhenRequiredAndPresent) {
    APIProvider provider;
    provider.urlTemplate = "https://h/ipgeo?apiKey={API_KEY}";
    provider.apiKey = "k1";
    // A key is set but not required, so the placeholder stays in the URL untouched.
    EXPECT_EQ(BuildAPIURL(provider, "8.8.8.8", 7), "https://h/ipgeo?apiKey={API_KEY}&ip=8.8.8.8&_t=7");
    provider.requiresAPIKey = true;
    EXPECT_EQ(BuildAPIURL(provider, "8.8.8.8", 7), "https://h/ipgeo?apiKey=k1&ip=8.8.8.8&_t=7");
    // The key is percent-encoded on its way in; a raw & would end the apiKey parameter and start
    // another.
    provider.apiKey = "a b&c";
    EXPECT_EQ(BuildAPIURL(provider, "8.8.8.8", 7), "https://h/ipgeo?apiKey=a%20b%26c&ip=8.8.8.8&_t=7");
    provider.apiKeyPlaceholder = "";
    EXPECT_EQ(BuildAPIURL(provider, "8.8.8.8", 7), "https://h/ipgeo?apiKey={API_KEY}&ip=8.8.8.8&_t=7");
}

TEST(PreciseCreateWebRequestTest, FixedHeadersComeLastAndReplaceCustomOnes) {
    APIProvider provider;
    provider.requestMethod = "GET";
    provider.timeoutSeconds = 8;
    provider.customHeaders = {{"User-Agent", "CompatGeoValidator/1.0"}, {"X-Extra", "1"}, {"accept", "text/plain"}};
    auto request = CreateWebRequest(provider, "http://h/json");
    EXPECT_EQ(request.url, "http://h/json");
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.timeoutSeconds, 8);
    using Header = std::pair<std::string, std::string>;
    // Names are matched without regard to case. A replaced header keeps the place and spelling of
    // the custom one, so "accept" stays lower case with a new value, and X-Extra is untouched.
    EXPECT_EQ(request.headers,
              (std::vector<Header>{
                  {"User-Agent", "Compat2019-GeoValidator/1.0"}, {"X-Extra", "1"}, {"accept", "application/json"}}));
}

TEST(PreciseMaskApiKeyTest, HidesThePlainAndEncodedKey) {
    APIProvider provider;
    // The space makes the plain key differ from its encoded form, s3cr%20t, so both replacements
    // are exercised.
    provider.apiKey = "s3cr t";
    EXPECT_EQ(MaskApiKey("url ?apiKey=s3cr%20t and s3cr t", provider), "url ?apiKey=*** and ***");
    // With no key there is nothing to search for, and the text must come back unchanged.
    provider.apiKey.clear();
    EXPECT_EQ(MaskApiKey("nothing to hide", provider), "nothing to hide");
}

}  // namespace
}  // namespace precise
