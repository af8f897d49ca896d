// A writer killed with SIGKILL at unplanned moments: every value it saved must come back
// whole, and the store must read as exactly the state of its last completed save.
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using engine::Settings;

constexpr int kSlots = 16;

std::string SlotKey(int i) { return "slot" + std::to_string(i % kSlots); }

// The text written in step i: its own step number, a length that varies (some values
// span many database pages), a byte pattern and a checksum over it.
std::string Payload(int i) {
    std::size_t length = i % 7 == 0 ? 150'000 + static_cast<std::size_t>(i) : 1 + static_cast<std::size_t>(i) * 37 % 3000;
    std::string body(length, '\0');
    std::uint32_t state = 2166136261u ^ static_cast<std::uint32_t>(i);
    std::uint32_t sum = 0;
    for (auto& c : body) {
        state = state * 16777619u + 1u;
        c = static_cast<char>('a' + (state >> 24) % 26);
        sum = sum * 31 + static_cast<unsigned char>(c);
    }
    return std::to_string(i) + ":" + body + ":" + std::to_string(sum);
}

// Writes steps from where the store left off, saving after each and reporting the
// saved step number on the pipe; runs until it is killed.
[[noreturn]] void Writer(const fs::path& dir, int reportFd) {
    if (!Settings::Open(dir)) _exit(2);
    for (int i = Settings::GetInt("last", -1) + 1;; ++i) {
        Settings::SetString(SlotKey(i), Payload(i));
        Settings::SetInt("last", i);
        if (!Settings::Save()) _exit(3);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

class SettingsCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Close();
        std::string pattern = (fs::temp_directory_path() / "bw-settings-crash-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        Settings::Close();
        fs::remove_all(dir);
    }

    // Starts a writer, lets it report `saves` saves, kills it; returns the last reported step.
    int RunAndKill(int saves) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            Writer(dir, fds[1]);
        }
        close(fds[1]);
        int step = -1;
        for (int n = 0; n < saves; ++n) EXPECT_EQ(read(fds[0], &step, sizeof step), static_cast<ssize_t>(sizeof step));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;
        return step;
    }

    fs::path dir;
};

TEST_F(SettingsCrashTest, EverySavedValueSurvivesWholeAfterSigkill) {
    int reported = -1;
    for (int saves : {1, 40, 3, 120, 17, 60}) {
        reported = RunAndKill(saves);
        ASSERT_GE(reported, 0);

        ASSERT_TRUE(Settings::Open(dir));
        int last = Settings::GetInt("last", -1);
        // Saves after the last report may have landed too; none may be missing.
        EXPECT_GE(last, reported);
        for (int slot = 0; slot < kSlots; ++slot) {
            // The newest step at or before `last` that wrote this slot.
            int step = last - ((last - slot) % kSlots + kSlots) % kSlots;
            if (step < 0) {
                EXPECT_FALSE(Settings::HasKey(SlotKey(slot))) << slot;
                continue;
            }
            EXPECT_TRUE(Settings::GetString(SlotKey(slot)) == Payload(step)) << "slot " << slot << " step " << step;
        }
        Settings::Close();
    }
}

}  // namespace
