// The program's flags: --lang, --dt and the window's --size and --fullscreen.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "engine/settings/Settings.h"
#include "support/ProgramRun.h"

namespace {

// Runs the real program through the shell for two frames and returns its exit code, or -1 when it
// did not exit normally, such as on a signal. args is pasted in unquoted, so callers quote their
// paths.
int RunGame(const std::string& args) {
    std::string command = std::string("'") + BLOCKWORLD_BINARY + "' --headless --frames 2 " + args + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, LangStoresTheLanguageBeforeStartAndTakesOnlyZhOrEn) {
    // The process id in the name keeps test runs at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("bw-lang-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(RunGame("--scene demo --lang en --data-dir '" + dir.string() + "'"), 0);
    EXPECT_EQ(RunGame("--scene demo --lang fr --data-dir '" + dir.string() + "'"), 2);
    EXPECT_EQ(RunGame("--scene demo --lang"), 2);
    // Read only after all the runs have ended. Finding "en" also shows that the refused "fr" run
    // did not overwrite the stored language.
    engine::Settings::Open(dir);
    EXPECT_EQ(engine::Settings::GetString("lang"), "en");
    engine::Settings::Close();
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, FrameDurationMustBeAFinitePositiveNumber) {
    const auto dir = std::filesystem::temp_directory_path() / ("bw-dt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // 1e39 is an ordinary number in text but exceeds the largest float, about 3.4e38; "0.1s" has a
    // valid number followed by a stray letter.
    for (const char* bad : {"inf", "-inf", "nan", "0", "-0.5", "1e39", "0.1s", ""}) {
        auto run = testsupport::RunProgram({"--headless", "--frames", "1", "--dt", bad}, dir);
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.err.find("--dt takes a positive number of seconds"), std::string::npos) << bad << ": " << run.err;
    }
    std::filesystem::remove_all(dir);
}

bool Parse(std::vector<std::string> args, app::CommandLine& out, std::string& error) {
    // The program name goes in before the pointers are taken, because inserting can move the
    // strings that argv points into.
    args.insert(args.begin(), "blockworld");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(CommandLine, TheWindowStartsAtTheGivenSizeOrFullScreen) {
    app::CommandLine cmd;
    std::string error;
    ASSERT_TRUE(Parse({}, cmd, error));
    EXPECT_EQ(cmd.width, 1280);
    EXPECT_EQ(cmd.height, 720);
    EXPECT_FALSE(cmd.fullScreen);
    ASSERT_TRUE(Parse({"--size", "2340x1080", "--fullscreen"}, cmd, error)) << error;
    EXPECT_EQ(cmd.width, 2340);
    EXPECT_EQ(cmd.height, 1080);
    EXPECT_TRUE(cmd.fullScreen);
    // "10x10" is well formed and still refused, and the separator must be a lower-case x.
    for (const char* bad : {"1280", "x720", "1280x", "1280x720x2", "-5x720", "10x10", "axb", "1280X720"}) {
        // A new object for each case, so the width check compares with the untouched default and
        // not with the 2340 set above.
        app::CommandLine c;
        EXPECT_FALSE(Parse({"--size", bad}, c, error)) << bad;
        EXPECT_NE(error.find("--size"), std::string::npos) << bad;
        EXPECT_EQ(c.width, 1280) << "nothing half-set: " << bad;
    }
    EXPECT_FALSE(Parse({"--size"}, cmd, error)) << "needs a value";
}

}  // namespace
