/*
 * Checks the table of service base addresses: its defaults against the shipped asset, single
 * "key=base" overrides, a whole configuration file, and separately the masking of secrets in URLs.
 * Overrides live in state shared by the static GeoServices calls, so each fixture test starts from
 * the defaults, applies a change and reads the effect back through Base or Url. Refused input has
 * to leave that state as it was. The masking test passes strings in and out and needs no fixture.
 */
#include "regiongate/common/GeoServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"
#include "regiongate/common/SecretMask.h"

namespace {

using regiongate::GeoServices;

class GeoServicesTest : public ::testing::Test {
protected:
    // Reset runs on both sides of a test: before it, so that an override left by other code in the
    // process cannot change the defaults expected here, and after it, so that none leaks out.
    void SetUp() override { GeoServices::Reset(); }
    void TearDown() override { GeoServices::Reset(); }
};

TEST_F(GeoServicesTest, AssetFileGivesEveryServiceItsPublicAddress) {
    auto text = engine::Resources::LoadText("config/geo_services");
    ASSERT_TRUE(text);
    auto file = nlohmann::json::parse(*text);
    // Equal sizes together with the per-key loop rule out extra entries as well as missing ones; a
    // missing key reads as "" below and fails against its default.
    ASSERT_EQ(file.size(), GeoServices::All().size());
    for (const auto& service : GeoServices::All()) {
        EXPECT_EQ(file.value(service.key, ""), service.defaultBase) << service.key;
        EXPECT_EQ(GeoServices::Base(service.key), service.defaultBase) << service.key;
        EXPECT_FALSE(service.displayName.empty());
    }
    EXPECT_EQ(GeoServices::Url("ip-api", "/json/?lang=zh-CN"), "http://ip-api.com/json/?lang=zh-CN");
    EXPECT_EQ(GeoServices::Url("geolocation-db", "/json/"), "https://geolocation-db.com/json/");
}

TEST_F(GeoServicesTest, OverrideReplacesSchemeHostAndPortAndKeepsPathAndQuery) {
    std::string error;
    // The slash at the end of the override has to go, or joining it with "/geoip" would give
    // "8080//geoip".
    ASSERT_TRUE(GeoServices::ApplyOverride("ip-sb=http://127.0.0.1:8080/", &error)) << error;
    EXPECT_EQ(GeoServices::Url("ip-sb", "/geoip?lang=zh-CN"), "http://127.0.0.1:8080/geoip?lang=zh-CN");
    EXPECT_EQ(GeoServices::Base("ipapi"), "https://ipapi.co");  // the others stay
    GeoServices::Reset();
    EXPECT_EQ(GeoServices::Base("ip-sb"), "https://api.ip.sb");
}

TEST_F(GeoServicesTest, BadOverridesAreRefusedAndChangeNothing) {
    const char* bad[] = {
        "ip-sb",                                // no "="
        "nosuch=http://127.0.0.1:1",            // unknown key
        "ip-sb=ftp://127.0.0.1",                // scheme
        "ip-sb=127.0.0.1:8080",                 // no scheme
        "ip-sb=http://",                        // no host
        "ip-sb=http://127.0.0.1:8080/geoip",    // a path
        "ip-sb=http://127.0.0.1/?x=1",          // a query
        "ip-sb=http://user@127.0.0.1",          // a user
        "ip-sb=http://127.0.0.1:0",             // port range
        "ip-sb=http://127.0.0.1:70000",         // port range
        "ip-sb=http://127.0.0.1:80a",           // port digits
        "ip-sb=http://bad host",                // space
    };
    // The table is not reset between entries, so a bad override that got through would also show
    // in the address checks of the entries after it.
    for (const char* arg : bad) {
        std::string error;
        EXPECT_FALSE(GeoServices::ApplyOverride(arg, &error)) << arg;
        EXPECT_FALSE(error.empty()) << arg;
        EXPECT_EQ(GeoServices::Base("ip-sb"), "https://api.ip.sb") << arg;
    }
}

TEST_F(GeoServicesTest, Ipv6AndNamedHostsAreAccepted) {
    for (const char* base : {"http://[::1]:8080", "https://geo.example.test", "http://localhost:9"}) {
        // Comparing with an optional checks two things: the base is accepted, and one already in
        // normal form comes back unchanged. The brackets keep the colons of an IPv6 address apart
        // from the one before the port.
        EXPECT_EQ(GeoServices::NormalizeBase(base), std::optional<std::string>(base)) << base;
    }
}

TEST_F(GeoServicesTest, ConfigurationFileSkipsBadEntriesAndKeepsGoodOnes) {
    auto path = std::filesystem::temp_directory_path() / "bw_geo_services_test.json";
    {
        // The inner scope closes the stream, so the text is on disk before LoadFile reads it.
        std::ofstream out(path);
        out << R"({"ipinfo": "http://127.0.0.1:9000", "unknown": "http://x", "myip": 5, "ipapi": "file:///etc"})";
    }
    engine::LogCapture log;
    // The result tells that the file could be read as a whole, not that each entry was good.
    EXPECT_TRUE(GeoServices::LoadFile(path));
    EXPECT_EQ(GeoServices::Base("ipinfo"), "http://127.0.0.1:9000");
    EXPECT_EQ(GeoServices::Base("myip"), "https://api.myip.com");
    EXPECT_EQ(GeoServices::Base("ipapi"), "https://ipapi.co");
    // One warning per skipped entry: the unknown key, the number in place of a string, and the
    // file scheme.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
    std::filesystem::remove(path);
}

TEST_F(GeoServicesTest, BrokenConfigurationFileLeavesTheAddresses) {
    auto path = std::filesystem::temp_directory_path() / "bw_geo_services_broken.json";
    {
        std::ofstream out(path);
        out << R"({"ipinfo": "http://127.0.0.1:9000")";  // cut short
    }
    engine::LogCapture log;
    // The ipinfo pair itself is complete, yet it is not applied: the file has to parse to its end
    // before an address changes.
    EXPECT_FALSE(GeoServices::LoadFile(path));
    EXPECT_EQ(GeoServices::Base("ipinfo"), "https://ipinfo.io");
    EXPECT_FALSE(GeoServices::LoadFile(path.string() + ".missing"));
    std::filesystem::remove(path);
}

TEST(SecretMaskTest, MasksSecretQueryValuesOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://api.ipgeolocation.io/ipgeo?apiKey=abc123&ip=1.2.3.4&_t=9",
         "https://api.ipgeolocation.io/ipgeo?apiKey=***&ip=1.2.3.4&_t=9"},
        {"https://x/?ip=1&key=s3cret", "https://x/?ip=1&key=***"},
        {"https://x/?ACCESS_TOKEN=t#frag", "https://x/?ACCESS_TOKEN=***#frag"},
        {"https://x/?client_secret=a&password=b", "https://x/?client_secret=***&password=***"},
        {"http://ip-api.com/json/?lang=zh-CN&fields=city,status", "http://ip-api.com/json/?lang=zh-CN&fields=city,status"},
        {"https://x/json/", "https://x/json/"},
        {"https://x/?apikey", "https://x/?apikey"},
    };
    // Parameter names match in either case and keep their spelling. A masked value ends at the
    // next "&" or "#", and a name without "=" has no value to mask.
    for (const auto& c : cases) EXPECT_EQ(regiongate::MaskSecretsInUrl(c.in), c.out) << c.in;
}

}  // namespace
