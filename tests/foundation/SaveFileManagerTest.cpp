// Save files: the key follows the game mode, and a stored record is never lost.
#include "foundation/SaveFileManager.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/Debug.h"

namespace savefile_test {

// The numbers are part of the stored format: the record holds the value, not the name, so
// renumbering would change what old records mean.
enum class Quality { Fast = 0, Fancy = 1, Insane = 2 };

// The default quick bar.
std::vector<std::uint8_t> DefaultHotbar() { return {5, 13, 14, 15, 5, 23, 24, 1, 2}; }

// The record type for most tests here. Its defaults matter, because a test that saves Saved{}
// compares the stored text with them.
struct Saved {
    // Two cells a side keep the expected JSON short enough to write out in full.
    engine::Array3D<std::uint8_t> map{2, 2, 2};
    std::vector<std::uint8_t> hotbar = DefaultHotbar();
    int curHotbarSlot = 0;
    Quality gMode = Quality::Fancy;
    // This list makes the type serializable; a struct without it is refused, as Plain shows.
    BW_JSON_FIELDS(map, hotbar, curHotbarSlot, gMode)
};

// Has no field list on purpose, so that Save and Load must refuse it.
struct Plain {
    int value = 0;
};

}  // namespace savefile_test

namespace {
namespace fs = std::filesystem;
using engine::Settings;
using FrameWork::Exceptions::CanNotCastException;
using Manager = FrameWork::Manager::SaveFileManager<savefile_test::Saved>;
using savefile_test::Saved;

class SaveFileManagerTest : public ::testing::Test {
protected:
    // A fresh in-memory store for every test.
    void SetUp() override { Settings::Close(); }
    // Some tests open a store on disk, and a failed ASSERT leaves the test before its own Close.
    // Closing here keeps that store from reaching the next test.
    void TearDown() override { Settings::Close(); }
};

// setMode brings the stored GameMode into one state; after a save, key must exist and otherKey
// must not.
struct ModeCase {
    const char* name;
    std::function<void()> setMode;
    const char* key;
    const char* otherKey;
};

// Just the integer 1 selects "ChuangZao". Another number, a missing entry and the text "1" all
// fall back to "ShengCun", and Load must pick the same key as Save.
TEST_F(SaveFileManagerTest, TheKeyFollowsTheGameMode) {
    const ModeCase cases[] = {
        {"creative", [] { Settings::SetInt("GameMode", 1); }, "ChuangZao", "ShengCun"},
        {"survival", [] { Settings::SetInt("GameMode", 0); }, "ShengCun", "ChuangZao"},
        {"unknown mode 2", [] { Settings::SetInt("GameMode", 2); }, "ShengCun", "ChuangZao"},
        {"no mode stored", [] { Settings::DeleteKey("GameMode"); }, "ShengCun", "ChuangZao"},
        {"mode stored as text", [] { Settings::SetString("GameMode", "1"); }, "ShengCun", "ChuangZao"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the record of the previous row would still be there and the check on
        // otherKey would fail: "creative" writes "ChuangZao", which "survival" expects to be
        // absent.
        Settings::DeleteAll();
        c.setMode();
        Saved saved;
        saved.curHotbarSlot = 6;
        // One cell differs from a default map, so the comparison after loading shows that the
        // cells were really read back.
        saved.map(1, 0, 1) = 42;
        ASSERT_TRUE(Manager::Save(saved));
        EXPECT_TRUE(Settings::HasKey(c.key));
        EXPECT_FALSE(Settings::HasKey(c.otherKey));

        auto loaded = Manager::Load();
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->curHotbarSlot, 6);
        EXPECT_EQ(loaded->map, saved.map);
    }
}

TEST_F(SaveFileManagerTest, EachModeKeepsItsOwnRecord) {
    Saved survival, creative;
    survival.curHotbarSlot = 1;
    creative.curHotbarSlot = 2;
    // No GameMode is stored yet, which counts as survival, so this goes under "ShengCun".
    Manager::Save(survival);
    Settings::SetInt("GameMode", 1);
    Manager::Save(creative);
    EXPECT_EQ(Manager::Load()->curHotbarSlot, 2);
    Settings::SetInt("GameMode", 0);
    EXPECT_EQ(Manager::Load()->curHotbarSlot, 1);
}

TEST_F(SaveFileManagerTest, TheStoredTextIsTheGeneralForm) {
    Manager::Save(Saved{});
    std::string text = Settings::GetString("ShengCun");
    // The byte vector is written as one string, whereas the three-dimensional map becomes nested
    // arrays of numbers.
    EXPECT_NE(text.find(R"("hotbar":"BQ0ODwUXGAEC")"), std::string::npos) << text;
    // The enum is stored as its number, and the default Fancy is 1.
    EXPECT_NE(text.find(R"("gMode":1)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("map":[[[0,0],[0,0]],[[0,0],[0,0]]])"), std::string::npos) << text;
}

TEST_F(SaveFileManagerTest, NothingStoredLoadsNothing) {
    // Nothing stored gives an empty optional; exceptions are kept for a record that exists but
    // cannot be read.
    EXPECT_FALSE(Manager::Load().has_value());
    Settings::SetString("ShengCun", "");
    EXPECT_FALSE(Manager::Load().has_value());
}

TEST_F(SaveFileManagerTest, ATypeWithoutFieldListIsNotSerializable) {
    using PlainManager = FrameWork::Manager::SaveFileManager<savefile_test::Plain>;
    // Both calls go through the same try block, so saving and loading must raise the same
    // exception with the same text.
    for (const auto& call : std::vector<std::function<void()>>{[] { PlainManager::Save({}); },
                                                               [] { PlainManager::Load(); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const CanNotCastException& e) {
            EXPECT_STREQ(e.what(), "savefile_test::Plain is not serializable.");
        }
    }
    // Save has to throw before it writes, otherwise an empty or partial record would be left under
    // the key.
    EXPECT_FALSE(Settings::HasKey("ShengCun"));
}

TEST_F(SaveFileManagerTest, UnreadableTextRaisesAndIsKept) {
    const std::string broken = R"({"map":[[[0,0],[0)";
    Settings::SetString("ShengCun", broken);
    engine::LogCapture log;
    EXPECT_THROW(Manager::Load(), engine::json::JsonError);
    // The second load fails like the first, because the broken text is copied to "ShengCun.bad"
    // and not moved there.
    EXPECT_THROW(Manager::Load(), engine::json::JsonError);
    EXPECT_EQ(Settings::GetString("ShengCun"), broken);
    EXPECT_EQ(Settings::GetString("ShengCun.bad"), broken);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"ShengCun.bad\""));

    // A save over it leaves the kept copy alone.
    Manager::Save(Saved{});
    // The copy exists by now, so Save was free to replace the broken record and loading works
    // again.
    EXPECT_TRUE(Manager::Load().has_value());
    EXPECT_EQ(Settings::GetString("ShengCun.bad"), broken);
}

TEST_F(SaveFileManagerTest, WrongShapeRaisesJsonError) {
    // This is well-formed JSON with a string where an int belongs. It raises the same exception
    // type as broken text, so a caller needs one handler for both.
    Settings::SetString("ShengCun", R"({"curHotbarSlot":"three"})");
    EXPECT_THROW(Manager::Load(), engine::json::JsonError);
}

// The child process saves and dies, then the parent reads the same directory. The store is closed
// before the fork and opened separately on each side, since an SQLite connection must not be
// carried across a fork.
TEST_F(SaveFileManagerTest, ASavedRecordSurvivesACrashRightAfterSaving) {
    std::string pattern = (fs::temp_directory_path() / "bw-savefile-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and dir may be
    // taken from pattern only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!Settings::Open(dir)) _exit(2);
        Saved saved;
        saved.curHotbarSlot = 7;
        Manager::Save(saved);
        // _exit runs no destructors and no exit handlers, so the record can be on disk only if
        // Save put it there itself.
        _exit(0);  // no Close: as if the game died here
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WIFEXITED comes first because a child ended by a signal has no exit code to read. Code 2
    // would mean that the store did not open.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_TRUE(Settings::Open(dir));
    auto loaded = Manager::Load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->curHotbarSlot, 7);
    Settings::Close();
    fs::remove_all(dir);
}

// A stored value that exists but is not the record's text (its type column changed by hand or
// by damage) is an unreadable record, not a missing one: the next save would replace it.
TEST_F(SaveFileManagerTest, AValueOfTheWrongTypeIsAnUnreadableRecordAndIsKept) {
    // change is the SQL run behind the store's back, and why is a piece of the log line that must
    // name the damage.
    struct Case {
        const char* name;
        const char* change;
        const char* why;
    };
    // The statements touch the "ChuangZao" row alone. The GameMode row stays intact, so Load still
    // looks under that key.
    const Case cases[] = {
        {"type column int", "UPDATE settings SET type = 0 WHERE key = 'ChuangZao'", "stored as an integer"},
        {"type column float", "UPDATE settings SET type = 1 WHERE key = 'ChuangZao'", "stored as a number"},
        {"unknown type", "UPDATE settings SET type = 9 WHERE key = 'ChuangZao'", "unknown type 9"},
        {"value as bytes", "UPDATE settings SET value = CAST(value AS BLOB) WHERE key = 'ChuangZao'", "damaged"},
    };
    std::string pattern = (fs::temp_directory_path() / "bw-savefile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new database, or the ".bad" copy made by the previous row could
        // satisfy the checks of this one.
        fs::remove_all(dir / "settings.db");
        ASSERT_TRUE(Settings::Open(dir));
        Settings::SetInt("GameMode", 1);
        Saved saved;
        saved.map(1, 1, 1) = 9;
        ASSERT_TRUE(Manager::Save(saved));
        // Taken before the damage, to show later that the copy holds the original text even when
        // the type column calls it a number.
        const std::string text = Settings::GetString("ChuangZao");
        // The store is closed while the second connection edits the file, and the reopening below
        // makes Settings read the changed row from disk.
        Settings::Close();

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.change, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        ASSERT_TRUE(Settings::Open(dir));
        engine::LogCapture log;
        // An empty optional here would look like a new game, and the next save would then write
        // over the record.
        EXPECT_THROW(Manager::Load(), engine::json::JsonError);
        EXPECT_EQ(Settings::GetString("ChuangZao.bad"), text);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.why));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "a copy is kept under \"ChuangZao.bad\""));
        Settings::Close();
    }
    fs::remove_all(dir);
}

// A second "map" before the closing brace would otherwise replace the world with an empty one.
TEST_F(SaveFileManagerTest, ARecordWithARepeatedMemberIsUnreadableAndIsKept) {
    Saved saved;
    saved.map(0, 1, 0) = 77;
    std::string text = engine::json::ToJson(saved);
    // Position size() - 1 is just before the closing brace, so {...,"gMode":1} becomes
    // {...,"gMode":1,"map":[]}. The text is still well formed and the repeated name is its one
    // defect.
    text.insert(text.size() - 1, R"(,"map":[])");
    Settings::SetString("ShengCun", text);
    engine::LogCapture log;
    try {
        Manager::Load();
        ADD_FAILURE() << "a repeated member was read";
    } catch (const engine::json::JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("map: the member stands twice"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Settings::GetString("ShengCun.bad"), text);
}

// With a store that cannot save, the log line says the copy failed instead of claiming it is kept.
TEST_F(SaveFileManagerTest, AFailedCopyIsReportedAsFailed) {
    std::string pattern = (fs::temp_directory_path() / "bw-savefile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    ASSERT_TRUE(Settings::Open(dir));
    Settings::SetString("ShengCun", "{broken");
    // Closed before the modes change, so the child opens the file anew and finds it read-only.
    Settings::Close();
    // Readable by anyone, writable by nobody but its owner (root ignores the modes: see below).
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    // 0444 takes write permission from the owner too, which matters when the test does not run as
    // root.
    ASSERT_EQ(chmod((dir / "settings.db").c_str(), 0444), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root could write in spite of the modes, so the child gives up its rights. The group goes
        // first, because setgid needs the privilege that setuid drops. The parent keeps its own
        // rights and can remove the directory later.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        engine::LogCapture log;
        Settings::Open(dir);
        bool threw = false;
        try {
            Manager::Load();
        } catch (const engine::json::JsonError&) {
            threw = true;
        }
        bool saidFailed = log.Contains(engine::LogLevel::Error, "keeping a copy under \"ShengCun.bad\" failed: "
                                                                "the settings file is read-only");
        bool claimedKept = log.Contains("a copy is kept");
        // Expectations that fail in the child would not reach the parent's test result, so the
        // three findings are folded into the exit code.
        _exit(threw && saidFailed && !claimedKept ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    fs::remove_all(dir);
}

// When the unreadable record cannot be copied aside (the disk would not take the copy), the
// next save must not replace it: the record would be lost for good.
TEST_F(SaveFileManagerTest, AnUnreadableRecordThatCouldNotBeKeptIsNotSavedOver) {
    std::string pattern = (fs::temp_directory_path() / "bw-savefile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    // 1 << 20 is 1048576 digits, four times the 262144 bytes allowed below, so a copy cannot fit
    // under the limit.
    const std::string broken = "{\"map\":[[[" + std::string(1 << 20, '1');  // a megabyte that does not parse
    ASSERT_TRUE(Settings::Open(dir));
    Settings::SetString("ShengCun", broken);
    Settings::Close();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Settings::Open(dir);
        // From here on no file may be written past 256 KB: the write-ahead log, empty after the
        // reopen, takes a new small record but not a megabyte copy.
        std::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // child. The limit holds for the child process alone, so the parent can write the full
        // copy afterwards.
        rlimit limit{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exception is expected and dropped; what counts is that the failed copy makes the
        // following Save refuse.
        try {
            Manager::Load();
        } catch (const engine::json::JsonError&) {
        }
        // This record is small enough to be written under the limit, so a false result comes from
        // the refusal and not from lack of room.
        bool saved = Manager::Save(Saved{});
        bool saidWhy = Manager::LastFailure().text.find("could not be kept aside") != std::string::npos;
        _exit(!saved && saidWhy ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ASSERT_TRUE(Settings::Open(dir));
    EXPECT_EQ(Settings::GetString("ShengCun"), broken) << "the unreadable record is still there";

    // With room to spare, the copy is made and saving goes on as before.
    EXPECT_THROW(Manager::Load(), engine::json::JsonError);
    // The order matters: the Load above made the copy this time, and that is what allows the save
    // to replace the broken record.
    EXPECT_TRUE(Manager::Save(Saved{}));
    EXPECT_EQ(Settings::GetString("ShengCun.bad"), broken);
    Settings::Close();
    fs::remove_all(dir);
}

}  // namespace
