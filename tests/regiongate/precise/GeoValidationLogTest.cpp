// The log's line form and the log file, which never leaves the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/platform/Debug.h"
#include "regiongate/common/PcreRegex.h"
#include "regiongate/precise/GeoValidationLog.h"

namespace precise {
namespace {
namespace fs = std::filesystem;
using regiongate::Now;
using regiongate::PcreRegex;

// Checks the text form of a log entry, its echo in the engine's debug log, and the appending of
// text to a file that must lie inside a given folder. AppendToLogFile returns nothing on success
// and a reason on failure, so EXPECT_FALSE marks the good outcome in these tests. Files are read
// back in binary mode to compare line breaks byte for byte.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PreciseGeoValidationLogTest, LineCarriesTimeTypeAndMessage) {
    std::string line = FormatLogLine(Now(), LogType::Warning, "重试");
    // The time differs on every run, so only its shape is checked, down to three digits of
    // milliseconds. The anchors allow nothing before or after the one line.
    PcreRegex form(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[Warning\] 重试\n$)");
    EXPECT_TRUE(form.Matches(line)) << line;
    EXPECT_NE(FormatLogLine(Now(), LogType::Success, "x").find("[Success] x"), std::string::npos);
}

TEST(PreciseGeoValidationLogTest, EchoUsesThePrefixAndLevel) {
    engine::LogCapture capture;
    EchoToDebugLog(LogType::Info, "a");
    EchoToDebugLog(LogType::Warning, "b");
    EchoToDebugLog(LogType::Error, "c");
    EchoToDebugLog(LogType::Success, "d");
    ASSERT_EQ(capture.entries().size(), 4u);
    EXPECT_EQ(capture.entries()[0].message, "[GeoValidator] a");
    EXPECT_EQ(capture.entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(capture.entries()[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(capture.entries()[2].level, engine::LogLevel::Error);
    // Success has no level of its own in the debug log: it goes out as Info and is told apart by
    // the colour tag, which also encloses the prefix.
    EXPECT_EQ(capture.entries()[3].message, "<color=green>[GeoValidator] d</color>");
    EXPECT_EQ(capture.entries()[3].level, engine::LogLevel::Info);
}

class PreciseLogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps runs apart. The data folder sits one level below root, so root
        // can serve as the outside that a bad name tries to reach.
        root = fs::temp_directory_path() / ("bw-precise-log-" + std::to_string(std::random_device{}()));
        data = root / "data";
        fs::create_directories(data);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root, data;
};

TEST_F(PreciseLogFileTest, AppendsInsideTheDataFolder) {
    EXPECT_FALSE(AppendToLogFile(data, "GeoValidationLog.txt", "one\n"));
    EXPECT_FALSE(AppendToLogFile(data, "GeoValidationLog.txt", "two\n"));
    EXPECT_EQ(ReadFile(data / "GeoValidationLog.txt"), "one\ntwo\n");
    fs::create_directories(data / "logs");
    // The name contains ".." but still resolves to a place inside the folder, so what counts is
    // the destination and not the spelling.
    EXPECT_FALSE(AppendToLogFile(data, "logs/../logs/geo.txt", "x"));
    EXPECT_EQ(ReadFile(data / "logs" / "geo.txt"), "x");
}

TEST_F(PreciseLogFileTest, RefusesEveryWayOut) {
    // The link lies inside the data folder but points to its parent, so "link/outside.txt" looks
    // harmless as text. Four of the names lead to the same root/outside.txt, which is why one
    // check after the loop covers them, while "" and "." name the folder itself.
    fs::create_symlink(root, data / "link");
    const std::vector<std::string> names = {
        "../outside.txt", (root / "outside.txt").string(), "link/outside.txt", "", ".", "sub/../../outside.txt"};
    for (const auto& name : names) {
        auto failure = AppendToLogFile(data, name, "secret log");
        ASSERT_TRUE(failure) << name;
        EXPECT_NE(failure->find("数据文件夹"), std::string::npos) << *failure;
    }
    EXPECT_FALSE(fs::exists(root / "outside.txt"));
}

TEST_F(PreciseLogFileTest, AMissingFolderIsAFailure) {
    auto failure = AppendToLogFile(data, "missing/geo.txt", "x");
    ASSERT_TRUE(failure);
    // The missing folder must not be created along the way either.
    EXPECT_FALSE(fs::exists(data / "missing"));
}

}  // namespace
}  // namespace precise
