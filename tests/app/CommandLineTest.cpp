// The program's --lang flag, run as a player would start it.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/settings/Settings.h"
#include "support/ProgramRun.h"

namespace {

int RunGame(const std::string& args) {
    std::string command = std::string("'") + BLOCKWORLD_BINARY + "' --headless --frames 2 " + args + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, LangStoresTheLanguageBeforeStartAndTakesOnlyZhOrEn) {
    auto dir = std::filesystem::temp_directory_path() / ("bw-lang-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(RunGame("--scene demo --lang en --data-dir '" + dir.string() + "'"), 0);
    EXPECT_EQ(RunGame("--scene demo --lang fr --data-dir '" + dir.string() + "'"), 2);
    EXPECT_EQ(RunGame("--scene demo --lang"), 2);
    engine::Settings::Open(dir);
    EXPECT_EQ(engine::Settings::GetString("lang"), "en");
    engine::Settings::Close();
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, FrameDurationMustBeAFinitePositiveNumber) {
    const auto dir = std::filesystem::temp_directory_path() / ("bw-dt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* bad : {"inf", "-inf", "nan", "0", "-0.5", "1e39", "0.1s", ""}) {
        auto run = testsupport::RunProgram({"--headless", "--frames", "1", "--dt", bad}, dir);
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.err.find("--dt takes a positive number of seconds"), std::string::npos) << bad << ": " << run.err;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
