// The four stored records: their JSON form, what a load gives back, and bad values.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/settings/Settings.h"
#include "regiongate/precise/CityNames.h"
#include "regiongate/precise/PreciseGeoStorage.h"

namespace precise {
namespace {
namespace fs = std::filesystem;
using engine::Settings;
using regiongate::Now;

// Gives a test an open settings store in a folder of its own. Loaders report through the sink they
// are handed, so errors lets a test tell a value that is missing (no result, no message) from one
// that is broken (no result, one message).
class PreciseGeoStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number in the name keeps test processes that run side by side from sharing a
        // store.
        dir = fs::temp_directory_path() / ("bw-precise-store-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        // A fatal failure here skips the test body, but TearDown still runs and clears the folder.
        ASSERT_TRUE(Settings::Open(dir));
    }
    void TearDown() override {
        // Close comes first so that the store is finished with its folder before the files are
        // deleted.
        Settings::Close();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::vector<std::string> errors;
    // Messages of other levels are dropped, so an empty errors says nothing about infos or
    // warnings. The lambda holds this and must not be used after the fixture is gone.
    LogSink log = [this](const std::string& m, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    };
};

// On a first start no key has been set, so a missing value has to be silent rather than count as a
// failed load.
TEST_F(PreciseGeoStorageTest, MissingKeysLoadNothingWithoutComplaint) {
    EXPECT_FALSE(PreciseGeoStorage::LoadCache(log));
    EXPECT_FALSE(PreciseGeoStorage::LoadStatistics(log));
    EXPECT_FALSE(PreciseGeoStorage::LoadBlockedCities(log));
    EXPECT_FALSE(PreciseGeoStorage::LoadCityMappings(log));
    EXPECT_TRUE(errors.empty());
}

// The stored text is compared as a whole: renaming a field, changing the field order or adding
// whitespace fails here, even if a load would still understand the result.
TEST_F(PreciseGeoStorageTest, ListsAreStoredInTheirWrappers) {
    PreciseGeoStorage::SaveBlockedCities({"北京", "Lhasa"}, log);
    EXPECT_EQ(Settings::GetString("GeoValidator_BlockedCities"), R"({"list":["北京","Lhasa"]})");
    PreciseGeoStorage::SaveCityMappings({{"北京市", "北京", "Beijing", {"Peking"}, true}}, log);
    EXPECT_EQ(Settings::GetString("GeoValidator_CityMappings"),
              R"({"mappings":[{"originalName":"北京市","normalizedName":"北京","pinyin":"Beijing",)"
              R"("aliases":["Peking"],"isMajorCity":true}]})");
    EXPECT_EQ(PreciseGeoStorage::LoadBlockedCities(log), (std::vector<std::string>{"北京", "Lhasa"}));
    auto mappings = PreciseGeoStorage::LoadCityMappings(log);
    ASSERT_TRUE(mappings);
    ASSERT_EQ(mappings->size(), 1u);
    EXPECT_EQ((*mappings)[0].aliases, (std::vector<std::string>{"Peking"}));
    EXPECT_TRUE(errors.empty());
}

// Entry "a" is kept for 6 hours with 3 hits, "b" for 2 hours with 1 hit. The counts and durations
// must survive the round trip, while the times set to Now() must not.
TEST_F(PreciseGeoStorageTest, CacheComesBackWithoutTimesAndOnePerAddress) {
    GeoLocationResult r;
    r.success = true;
    r.normalizedCity = "天津";
    r.confidence = 0.5f;
    r.timestamp = Now();
    // One provider detail is added so that the list nested inside the result is written and read
    // as well.
    r.apiDetails.push_back({});
    r.apiDetails[0].apiName = "A";
    PreciseGeoStorage::SaveCache({{"a", r, Now(), 6, 3}, {"b", r, Now(), 2, 1}}, log);
    std::string text = Settings::GetString("GeoValidator_Cache");
    // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
    // with".
    EXPECT_EQ(text.rfind(R"({"cache":[{"ip":"a","result":{"success":true,)", 0), 0u) << text;
    EXPECT_EQ(text.find("cachedTime"), std::string::npos) << "date-times are not written";
    auto cache = PreciseGeoStorage::LoadCache(log);
    ASSERT_TRUE(cache);
    ASSERT_EQ(cache->size(), 2u);
    EXPECT_EQ((*cache)[0].hitCount, 3);
    // With no time in the text, a loaded entry carries the minimum date, so its age can't be
    // worked out from cachedTime.
    EXPECT_EQ((*cache)[0].cachedTime, DateTime::min());
    EXPECT_EQ((*cache)[0].result.timestamp, DateTime::min());
    EXPECT_EQ((*cache)[0].result.apiDetails[0].apiName, "A");
    EXPECT_FLOAT_EQ((*cache)[1].cacheDurationHours, 2);

    // Both entries are for "x", with hit counts 1 and 2, and one entry with 2 remains. They also
    // show that an entry may lack its result and duration and still load.
    Settings::SetString("GeoValidator_Cache", R"({"cache":[{"ip":"x","hitCount":1},{"ip":"x","hitCount":2}]})");
    cache = PreciseGeoStorage::LoadCache(log);
    ASSERT_EQ(cache->size(), 1u);
    EXPECT_EQ((*cache)[0].hitCount, 2) << "a later entry replaces an earlier one";
}

// The totals 7 and 2 come back, but the entry for "A" is gone: after a load the per-provider
// figures start again from an empty map.
TEST_F(PreciseGeoStorageTest, StatisticsKeepCountsButNotTheProviderMap) {
    VerificationStatistics stats;
    stats.totalVerifications = 7;
    stats.blockedVerifications = 2;
    stats.apiStats["A"].totalRequests = 3;
    PreciseGeoStorage::SaveStatistics(stats, log);
    auto back = PreciseGeoStorage::LoadStatistics(log);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->totalVerifications, 7);
    EXPECT_EQ(back->blockedVerifications, 2);
    EXPECT_TRUE(back->apiStats.empty());
}

using Loader = bool (*)(const LogSink&);
// The loaders return optionals of different types. These wrappers reduce them to "was there a
// value", which gives them one signature and lets the table below hold them as plain function
// pointers.
bool LoadsCache(const LogSink& l) { return PreciseGeoStorage::LoadCache(l).has_value(); }
bool LoadsStatistics(const LogSink& l) { return PreciseGeoStorage::LoadStatistics(l).has_value(); }
bool LoadsBlockedCities(const LogSink& l) { return PreciseGeoStorage::LoadBlockedCities(l).has_value(); }
bool LoadsCityMappings(const LogSink& l) { return PreciseGeoStorage::LoadCityMappings(l).has_value(); }

// One row: the raw text put under a key, the loader that must reject it, and how its error message
// must begin.
struct BadValue {
    const char* key;
    const char* text;
    Loader load;
    const char* prefix;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadValue. Without it a failing row would be shown as raw bytes.
void PrintTo(const BadValue& c, std::ostream* os) { *os << c.key << " = " << c.text; }

class PreciseBadStoredValueTest : public PreciseGeoStorageTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(PreciseBadStoredValueTest, IsReportedAndIgnored) {
    Settings::SetString(GetParam().key, GetParam().text);
    EXPECT_FALSE(GetParam().load(log));
    // Fatal, because the next lines read errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(GetParam().prefix, 0), 0u) << errors[0];
    EXPECT_GT(errors[0].size(), std::string(GetParam().prefix).size()) << "the reason follows the prefix";
}

// The rows cover text that isn't complete JSON, valid JSON of the wrong outer type ("[]" for an
// object), and a wrong type deeper down, such as a word for hitCount or a number among the
// aliases.
INSTANTIATE_TEST_SUITE_P(Values, PreciseBadStoredValueTest,
                         ::testing::Values(BadValue{"GeoValidator_Cache", "{\"cache\":[", LoadsCache, "加载缓存失败: "},
                                           BadValue{"GeoValidator_Cache", R"({"cache":[{"hitCount":"many"}]})",
                                                    LoadsCache, "加载缓存失败: "},
                                           BadValue{"GeoValidator_Statistics", "garbage", LoadsStatistics,
                                                    "加载统计失败: "},
                                           BadValue{"GeoValidator_Statistics", "[]", LoadsStatistics, "加载统计失败: "},
                                           BadValue{"GeoValidator_BlockedCities", R"({"list":"北京"})",
                                                    LoadsBlockedCities, "加载屏蔽城市失败: "},
                                           BadValue{"GeoValidator_CityMappings", R"({"mappings":[{"aliases":[1]}]})",
                                                    LoadsCityMappings, "加载城市映射失败: "}));

// An absent or null list means "nothing stored" and isn't an error, whereas an empty list is a
// real value. A caller can therefore tell a user who blocked nothing from one who never saved.
TEST_F(PreciseGeoStorageTest, AWrapperWithoutItsListLoadsNothing) {
    Settings::SetString("GeoValidator_BlockedCities", "{}");
    Settings::SetString("GeoValidator_CityMappings", R"({"mappings":null})");
    Settings::SetString("GeoValidator_Cache", R"({"other":1})");
    EXPECT_FALSE(PreciseGeoStorage::LoadBlockedCities(log));
    EXPECT_FALSE(PreciseGeoStorage::LoadCityMappings(log));
    EXPECT_FALSE(PreciseGeoStorage::LoadCache(log));
    EXPECT_TRUE(errors.empty());
    Settings::SetString("GeoValidator_BlockedCities", R"({"list":[]})");
    // An optional equals a plain vector only if it holds a value, so this fails for an empty
    // optional too.
    EXPECT_EQ(PreciseGeoStorage::LoadBlockedCities(log), std::vector<std::string>{}) << "an empty list is a list";
}

// Closing and reopening the store between save and load means that the list has to outlive the
// store that took it.
TEST_F(PreciseGeoStorageTest, SavesReachTheDisk) {
    PreciseGeoStorage::SaveBlockedCities(DefaultBlockedCities(), log);
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dir));
    EXPECT_EQ(PreciseGeoStorage::LoadBlockedCities(log), DefaultBlockedCities());
}

}  // namespace
}  // namespace precise
