// The validator's start-up and end: loading and saving its records, the block list
// operations, the log buffer and the log file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PreciseGeoTestSupport.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"

namespace precise::testing {
namespace {
namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Settings;

class PreciseGeoValidatorDataTest : public PreciseGeoFixture {};

// The capture is opened before Make because the start-up message is written while the component is
// being added.
TEST_F(PreciseGeoValidatorDataTest, ANewValidatorHasItsDefaults) {
    engine::LogCapture log;
    auto* v = Make();
    EXPECT_EQ(v->apiProviders.size(), 5u);
    EXPECT_EQ(v->cityMappings.size(), 4u);
    EXPECT_EQ(v->blockedCities, DefaultBlockedCities());
    EXPECT_EQ(v->persistentDataPath, engine::Application::persistentDataPath());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[GeoValidator] 地理验证器初始化完成"));
    // Lines in the validator's own buffer have a bracketed part, the level and the message, but
    // not the "[GeoValidator]" tag that the engine log shows.
    EXPECT_NE(v->ExportLogs().find("] [Info] 地理验证器初始化完成\n"), std::string::npos);
}

// The values are stored before Make, since loading happens at start-up. The stored block list wins
// outright, so 北京 is no longer blocked, but an empty mapping list counts as none and the four
// defaults return.
TEST_F(PreciseGeoValidatorDataTest, StoredListsReplaceTheDefaultsAndAnEmptyMappingListIsRefilled) {
    Settings::SetString("GeoValidator_BlockedCities", R"({"list":["拉萨"]})");
    Settings::SetString("GeoValidator_CityMappings", R"({"mappings":[]})");
    Settings::SetString("GeoValidator_Statistics", R"({"totalVerifications":9,"successfulVerifications":4})");
    auto* v = Make();
    EXPECT_EQ(v->blockedCities, (std::vector<std::string>{"拉萨"}));
    EXPECT_EQ(v->cityMappings.size(), 4u);
    EXPECT_EQ(v->statistics.totalVerifications, 9);
    EXPECT_TRUE(v->IsCityBlocked("拉萨市"));
    EXPECT_FALSE(v->IsCityBlocked("北京"));
}

// Lists filled in by setup are kept as they are: one provider instead of five, one mapping instead
// of four.
TEST_F(PreciseGeoValidatorDataTest, ScenesMayGiveTheirOwnProvidersAndMappings) {
    auto* v = Make([](PreciseGeoValidator& p) {
        p.apiProviders = {APIProvider{}};
        p.cityMappings = {{"拉萨市", "拉萨", "Lhasa", {"Lhasa"}, false}};
    });
    EXPECT_EQ(v->apiProviders.size(), 1u);
    ASSERT_EQ(v->cityMappings.size(), 1u);
    EXPECT_EQ(v->cityMappings[0].normalizedName, "拉萨");
}

TEST_F(PreciseGeoValidatorDataTest, AnUnreadableStoredValueIsReportedAndTheDefaultsStay) {
    Settings::SetString("GeoValidator_BlockedCities", "{broken");
    engine::LogCapture log;
    auto* v = Make();
    EXPECT_EQ(v->blockedCities, DefaultBlockedCities());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[GeoValidator] 加载屏蔽城市失败: "));
}

// Names are compared and stored in normalised form, so " 拉萨市" goes in as 拉萨. Sixteen entries are
// the fifteen defaults plus this one; the two later additions change nothing.
TEST_F(PreciseGeoValidatorDataTest, BlockListEditsAreNormalisedSavedAndLogged) {
    auto* v = Make();
    engine::LogCapture log;
    v->AddBlockedCity(" 拉萨市");
    EXPECT_EQ(v->blockedCities.back(), "拉萨");
    // The log quotes the name as it was typed, which is why two spaces follow the colon.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[GeoValidator] 已添加屏蔽城市:  拉萨市 -> 拉萨"));
    EXPECT_EQ(Settings::GetString("GeoValidator_BlockedCities").find("拉萨") != std::string::npos, true);
    // Cleared so that the check for an empty log covers only the duplicate additions.
    log.Clear();
    v->AddBlockedCity("拉萨");
    v->AddBlockedCity("Peking");  // already there as 北京
    EXPECT_EQ(v->blockedCities.size(), 16u);
    EXPECT_TRUE(log.entries().empty());
    v->RemoveBlockedCity("拉萨市");
    EXPECT_EQ(v->blockedCities, DefaultBlockedCities());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[GeoValidator] 已移除屏蔽城市: 拉萨市"));
    log.Clear();
    // The city is already gone, so this must neither change the list nor write a message.
    v->RemoveBlockedCity("拉萨");
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(v->IsCityBlocked("Peking"));
    // Latin names are matched only through the mappings. Peking leads to 北京, but no default
    // mapping leads from Hangzhou to 杭州, although 杭州 itself is blocked.
    EXPECT_FALSE(v->IsCityBlocked("Hangzhou"));
    EXPECT_TRUE(v->IsCityBlocked("杭州市"));
}

// The first name is nothing but the suffix that normalising strips, the second nothing but spaces,
// so both end up empty.
TEST_F(PreciseGeoValidatorDataTest, ANameThatNormalisesToNothingIsNotAdded) {
    auto* v = Make();
    v->AddBlockedCity("市");
    v->AddBlockedCity("  ");
    EXPECT_EQ(v->blockedCities, DefaultBlockedCities());
    EXPECT_FALSE(v->IsCityBlocked("天津")) << "an empty entry would have blocked everyone";
}

// The flag is set in setup so that it already holds for the start-up message. Warnings ignore it
// and still reach both the engine log and the buffer.
TEST_F(PreciseGeoValidatorDataTest, WithoutDetailedLoggingInfoLinesAreDropped) {
    auto* v = Make([](PreciseGeoValidator& p) { p.enableDetailedLogging = false; });
    engine::LogCapture log;
    v->ClearValidationCache();
    v->StopAllVerifications();
    EXPECT_FALSE(log.Contains("验证缓存已清除"));
    EXPECT_EQ(v->ExportLogs().find("验证缓存已清除"), std::string::npos);
    EXPECT_EQ(v->ExportLogs().find("地理验证器初始化完成"), std::string::npos);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[GeoValidator] 所有验证已停止"));
    EXPECT_NE(v->ExportLogs().find("] [Warning] 所有验证已停止\n"), std::string::npos);
}

TEST_F(PreciseGeoValidatorDataTest, EverythingIsSavedWhenTheComponentEnds) {
    auto* v = Make();
    // The fields are changed directly, without the methods that save, so the stored values below
    // can come only from the save at the component's end.
    v->statistics.totalVerifications = 5;
    v->blockedCities = {"拉萨"};
    v->cityMappings.pop_back();
    runtime.DestroyAllNow();
    EXPECT_EQ(Settings::GetString("GeoValidator_BlockedCities"), R"({"list":["拉萨"]})");
    EXPECT_NE(Settings::GetString("GeoValidator_Statistics").find(R"("totalVerifications":5)"), std::string::npos);
    EXPECT_EQ(Settings::GetString("GeoValidator_CityMappings").find("深圳"), std::string::npos);
    // The cache is written even when it has no entries, as a wrapper around an empty list.
    EXPECT_EQ(Settings::GetString("GeoValidator_Cache"), R"({"cache":[]})");
    EXPECT_FALSE(fs::exists(dir / "GeoValidationLog.txt")) << "no log file unless asked";
}

// Binary mode keeps line endings as they are on disk, so the comparison is byte for byte. A file
// that can't be opened gives an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(PreciseGeoValidatorDataTest, TheLogFileIsWrittenInTheDataFolderAtTheEnd) {
    auto* v = Make([](PreciseGeoValidator& p) { p.logToFile = true; });
    v->ClearValidationCache();
    // Copied before the validator is destroyed, as v can't be used afterwards. Equality also shows
    // that the file gets no lines beyond those already in the buffer.
    std::string buffer = v->ExportLogs();
    runtime.DestroyAllNow();
    EXPECT_EQ(ReadFile(dir / "GeoValidationLog.txt"), buffer);
}

TEST_F(PreciseGeoValidatorDataTest, ALogPathOutsideTheDataFolderIsRefused) {
    // Sits beside the data folder and takes over its random name, so it won't collide with another
    // run's file.
    fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside.txt");
    // Both spellings lead to the same file: an absolute path, and a relative one that climbs out
    // of the data folder.
    for (std::string path : {outside.string(), "../" + outside.filename().string()}) {
        auto* v = Make([&](PreciseGeoValidator& p) {
            p.logToFile = true;
            p.logFilePath = path;
        });
        // Opened after Make, so it holds only what is logged while the component ends, which is
        // when the file would be written.
        engine::LogCapture log;
        runtime.DestroyAllNow();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "保存日志失败: ")) << path;
        EXPECT_FALSE(fs::exists(outside)) << path;
        (void)v;
    }
    // TearDown removes only the data folder, so a file left here by a failed check has to be
    // deleted separately. Removing a file that doesn't exist is no error.
    fs::remove(outside);
}

}  // namespace
}  // namespace precise::testing
