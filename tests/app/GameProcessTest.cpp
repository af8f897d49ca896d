// The game as a process: quit signals save, a second game on a data folder is refused, the
// screenshot path is never a device, pipe or link, and every fresh folder gets its own world.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/Settings.h"
#include "support/GameProcess.h"

namespace {

using testsupport::GameProcess;
namespace fs = std::filesystem;

// The line the creative world writes once it has put the player on the ground.
constexpr const char* kWorldReady = "changeState1";

// Runs the game as a child process and judges it from outside, by its exit code, its log and what
// it leaves in its data folder. Each test gets a fresh temporary folder that holds the data, the
// logs and any pictures. A test that interrupts a game first waits for a log line showing how far
// it has come, then acts, then waits for the exit. Saved settings are read after that exit, when
// the game no longer holds the folder.
class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bw-process-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A creative game that plays until something stops it.
    std::vector<std::string> Endless(const fs::path& data, std::vector<std::string> more = {}) {
        // The frame count is far beyond what a test waits for, so the game ends only through a
        // signal or a refusal. "main 1" is a single argument, space included.
        std::vector<std::string> args{"--headless", "--scene", "main 1", "--data-dir", data.string(), "--dt", "0.05",
                                      "--frames", "100000000"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // The creative world record saved in a data folder ("" when none).
    static std::string SavedWorld(const fs::path& data) {
        // Settings is opened through static calls for the whole test process, so it is closed
        // again before the record is returned and another folder can be opened later.
        engine::Settings::Open(data);
        std::string record = engine::Settings::GetString("ChuangZao");
        engine::Settings::Close();
        return record;
    }

    fs::path dir;
};

struct SignalCase {
    int signal;
    const char* name;
    bool screenshot;  // headless with --screenshot: the hidden offscreen window
};

// Joins the temporary folder of the fixture with the parameter, so each case runs against its own
// empty data folder.
class QuitSignalTest : public GameProcessTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(QuitSignalTest, RunsTheNormalQuitWhichSaves) {
    const SignalCase& c = GetParam();
    std::vector<std::string> more;
    if (c.screenshot) more = {"--screenshot", (dir / "shot.png").string()};
    GameProcess game(Endless(dir / "data", more), dir / "log");
    ASSERT_TRUE(game.started());
    // The signal must not come before the world stands, because the last check looks for a map in
    // the save.
    ASSERT_TRUE(game.WaitForLine(kWorldReady)) << game.Log();
    game.Signal(c.signal);
    int code = game.Wait();
    // Wait gives a negative code when the signal itself killed the process, so zero or more means
    // the game handled the signal and left on its own.
    EXPECT_GE(code, 0) << "ended by the signal itself, without the quit: " << game.Log();
    EXPECT_NE(game.Log().find(std::string("Quitting on ") + c.name), std::string::npos) << game.Log();
    // Three opening brackets show that the nested map array was written with content; an empty map
    // would not match.
    EXPECT_NE(SavedWorld(dir / "data").find("\"map\":[[["), std::string::npos) << "the world was saved";
}

// Test names must be unique and hold only letters, digits and underscores. Skipping the first
// three characters turns "SIGTERM" into "TERM", and the suffix tells the hidden window case apart
// as "TERM_Screenshot".
INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM", false}, SignalCase{SIGINT, "SIGINT", false},
                                           SignalCase{SIGHUP, "SIGHUP", false}, SignalCase{SIGTERM, "SIGTERM", true},
                                           SignalCase{SIGINT, "SIGINT", true}),
                         [](const auto& info) { return std::string(info.param.name + 3) + (info.param.screenshot ? "_Screenshot" : ""); });

// An X server of its own on a free display, when Xvfb is installed.
class LostDisplayTest : public GameProcessTest {
protected:
    void SetUp() override {
        // The base comes first because the server's log goes into its folder.
        GameProcessTest::SetUp();
        // A skip in SetUp leaves out the test body, but TearDown still runs, with the server
        // pointer still null.
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
        // Takes the first display number from 200 to 259 without a lock file, which is how a
        // running X server marks its number as taken.
        for (int n = 200; n < 260 && display.empty(); ++n)
            if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) display = ":" + std::to_string(n);
        server = std::make_unique<GameProcess>(std::vector<std::string>{display, "-screen", "0", "640x480x24", "-nolisten", "tcp"},
                                               dir / "xvfb.log", "Xvfb");
        ASSERT_TRUE(server->started());
        // A started process does not yet accept clients, so this waits up to 100 times 20 ms, two
        // seconds, for the socket. For display ":200" that is the file X200.
        for (int i = 0; i < 100 && !fs::exists("/tmp/.X11-unix/X" + display.substr(1)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The game inherits this variable as a child process. It belongs to the whole test
        // process, so TearDown removes it again.
        setenv("DISPLAY", display.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("DISPLAY");
        // The server ends before the folder that holds its log is deleted.
        server.reset();
        GameProcessTest::TearDown();
    }
    std::string display;
    std::unique_ptr<GameProcess> server;
};

TEST_F(LostDisplayTest, TheXServerGoingAwayRunsTheNormalQuit) {
    // Without --headless the game opens a window on the private display, and without --frames
    // nothing but the lost display should end it.
    GameProcess game({"--scene", "title", "--data-dir", (dir / "data").string()}, dir / "log");
    ASSERT_TRUE(game.WaitForLine("Interface font")) << game.Log();  // drawing in the window
    // The signal goes to the X server, not to the game, which notices only that its connection has
    // gone.
    server->Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0) << game.Log();
    EXPECT_NE(game.Log().find("The game window is gone (the connection to its display was lost)"), std::string::npos);
    EXPECT_NE(game.Log().find("Saving (quit)"), std::string::npos) << game.Log();
}

TEST_F(GameProcessTest, ASecondGameOnTheSameDataFolderIsRefusedAndNothingIsLost) {
    GameProcess first(Endless(dir / "data"), dir / "first.log");
    ASSERT_TRUE(first.WaitForLine(kWorldReady)) << first.Log();
    GameProcess second(Endless(dir / "data"), dir / "second.log");
    // The second game has the same endless arguments, so this wait returns soon only because the
    // game is refused at the start. The first is still running at this point.
    EXPECT_EQ(second.Wait(), 1);
    // The message names the process that holds the folder, so the first game's id is part of the
    // expected text.
    EXPECT_NE(second.Log().find("another game is running on the data folder " + (dir / "data").string() + " (process " +
                                std::to_string(first.pid()) + ")"),
              std::string::npos)
        << second.Log();
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
    // Read only after the first game has exited, so that its quit has finished writing.
    std::string saved = SavedWorld(dir / "data");
    EXPECT_NE(saved.find("\"map\":[[["), std::string::npos) << "the first game's save landed";

    // Once the first has quit, a game starts there again and finds that world.
    GameProcess third({"--headless", "--scene", "main 1", "--data-dir", (dir / "data").string(), "--frames", "5"}, dir / "third.log");
    EXPECT_EQ(third.Wait(), 0) << third.Log();
}

TEST_F(GameProcessTest, AScreenshotPathThatIsNotAFileOrANewNameIsRefused) {
    fs::create_directories(dir / "shots");
    std::ofstream(dir / "victim") << "keep me";
    fs::create_symlink(dir / "victim", dir / "shots" / "link.png");
    // Opening a pipe for writing normally blocks until something reads from it, so a game that
    // tried could hang instead of exiting with 1.
    ASSERT_EQ(mkfifo((dir / "shots" / "pipe.png").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::string says;
    };
    // Each row pairs a path with the reason expected after it in the log. In the last row the
    // reason names the parent folder, since that is what does not exist.
    const Case cases[] = {
        {"/dev/null", "it is a device, not a regular file"},
        {dir / "shots" / "pipe.png", "it is a named pipe, not a regular file"},
        {dir / "shots" / "link.png", "it is a symbolic link, not a regular file"},
        {dir / "shots", "it is a folder, not a regular file"},
        {dir / "missing" / "x.png", "its folder " + (dir / "missing").string() + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // The runs can share one data folder because Wait has seen each game exit before the next
        // one starts.
        GameProcess game({"--headless", "--scene", "main 1", "--data-dir", (dir / "data").string(), "--screenshot",
                          c.path.string(), "--frames", "3"},
                         dir / "log");
        EXPECT_EQ(game.Wait(), 1);
        EXPECT_NE(game.Log().find("--screenshot " + c.path.string() + ": " + c.says), std::string::npos) << game.Log();
    }
    EXPECT_FALSE(fs::exists(dir / "missing")) << "no folder is made";
    // The link must still be a link, which rules out a picture having replaced it.
    EXPECT_TRUE(fs::is_symlink(dir / "shots" / "link.png"));
    std::ifstream victim(dir / "victim");
    std::string text((std::istreambuf_iterator<char>(victim)), {});
    EXPECT_EQ(text, "keep me") << "nothing is written through the link";

    // A new name in an existing folder, and then the same name again, are written.
    for (int run = 0; run < 2; ++run) {
        // The first run creates the file and the second finds it there as a regular file, which is
        // accepted.
        GameProcess game({"--headless", "--scene", "main 1", "--data-dir", (dir / "data").string(), "--screenshot",
                          (dir / "shots" / "new.png").string(), "--frames", "3"},
                         dir / "log");
        EXPECT_EQ(game.Wait(), 0) << game.Log();
        EXPECT_TRUE(fs::is_regular_file(dir / "shots" / "new.png"));
    }
}

TEST_F(GameProcessTest, EveryFreshDataFolderGetsItsOwnWorld) {
    std::vector<std::string> worlds;
    for (const char* name : {"one", "two"}) {
        // 200 frames of 0.05 s give the new world ten simulated seconds before the game quits by
        // itself.
        GameProcess game({"--headless", "--scene", "main 1", "--data-dir", (dir / name).string(), "--dt", "0.05",
                          "--frames", "200"},
                         dir / "log");
        EXPECT_EQ(game.Wait(), 0) << game.Log();
        worlds.push_back(SavedWorld(dir / name));
        // An empty record beside a real one would also count as different below, so each record
        // must exist first.
        ASSERT_FALSE(worlds.back().empty()) << game.Log();
    }
    EXPECT_NE(worlds[0], worlds[1]) << "the shared random stream starts from the clock and the system's entropy";
}

}  // namespace
