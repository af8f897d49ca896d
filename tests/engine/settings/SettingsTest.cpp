// The settings store: typed values, defaults, persistence, and what survives bad files.
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include "engine/platform/Debug.h"

namespace {
namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Settings;

// Reads in binary, so two files compare byte for byte. A file that is missing or cannot be opened
// gives an empty string, not an error, so a caller that needs content has to check for it.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary that dies at the end of the
// statement, so the bytes are flushed and the file is closed before the next call, often
// Settings::Open, looks at it.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives each test its own temporary folder. Settings is reached through static calls, so its state
// belongs to the process and not to the fixture; that is why it is closed on both sides of each
// test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Close();
        std::string pattern = (fs::temp_directory_path() / "bw-settings-XXXXXX").string();
        // mkdtemp writes the real name over the six X's, so it needs a buffer it may change, and
        // dir can only be taken from pattern after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // Closed before the folder is deleted, so that the store does not write into files that
        // have just been removed.
        Settings::Close();
        fs::remove_all(dir);
    }
    // Makes the reads that follow come from the file and not from what the store held in memory.
    // The ASSERT leaves only this helper, so a test goes on after a failed reopen and fails at its
    // next checks.
    void Reopen() {
        Settings::Close();
        ASSERT_TRUE(Settings::Open(dir));
    }
    fs::path File() const { return dir / "settings.db"; }
    // Lists the databases that Open put aside. The -wal and -shm companions are skipped, so one
    // bad database counts once even if its side files moved with it. The order is that of the
    // directory and so unspecified; a caller with several results has to compare them without
    // order.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("settings.db.bad-") &&
                !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm"))
                found.push_back(entry.path());
        return found;
    }

    fs::path dir;
};

TEST_F(SettingsTest, ValuesReadBackWithTheirTypeAcrossReopen) {
    // The length is given because a plain literal would end at the zero byte. In UTF-8 the 20
    // bytes are 5 for the ASCII, zero and 0xff part and 15 for five three-byte characters. The
    // 0xff makes the text invalid UTF-8, so it survives only if strings are kept as plain bytes.
    const std::string awkward("a\0b\xff 正在加载世界", 20);
    const std::string large(3'000'000, 'x');
    ASSERT_TRUE(Settings::Open(dir));
    EXPECT_TRUE(Settings::IsOpen());
    Settings::SetInt("GameMode", 1);
    Settings::SetInt("min", std::numeric_limits<int>::min());
    Settings::SetFloat("PlayerBlood", 87.25f);
    // Below the smallest normal float, about 1.18e-38, so this is a subnormal that must come back
    // bit for bit.
    Settings::SetFloat("tiny", 1e-38f);
    Settings::SetString("lang", awkward);
    Settings::SetString("ShengCun", large);
    Settings::SetString("empty", "");

    // The first pass reads what was just set; the Reopen at its end makes the second pass read
    // from the file. No Save is called in between, so this also requires Close to keep pending
    // changes.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before reopening" : "after reopening");
        EXPECT_EQ(Settings::GetInt("GameMode"), 1);
        EXPECT_EQ(Settings::GetInt("min"), std::numeric_limits<int>::min());
        EXPECT_EQ(Settings::GetFloat("PlayerBlood"), 87.25f);
        EXPECT_EQ(Settings::GetFloat("tiny"), 1e-38f);
        EXPECT_EQ(Settings::GetString("lang"), awkward);
        EXPECT_EQ(Settings::GetString("ShengCun"), large);
        // An empty string is a stored value: the key exists, and reading it must not fall back to
        // the default.
        EXPECT_TRUE(Settings::HasKey("empty"));
        EXPECT_EQ(Settings::GetString("empty", "default"), "");
        Reopen();
    }
}

TEST_F(SettingsTest, NonFiniteFloatsSurvive) {
    ASSERT_TRUE(Settings::Open(dir));
    // SQLite turns a NaN bound as a double into NULL, so NaN is the value a plain floating-point
    // column would lose.
    Settings::SetFloat("nan", std::nanf(""));
    Settings::SetFloat("inf", -std::numeric_limits<float>::infinity());
    Reopen();
    // NaN is unequal to itself, hence isnan. The default of 1 makes a lost value show up as a
    // failure.
    EXPECT_TRUE(std::isnan(Settings::GetFloat("nan", 1)));
    EXPECT_EQ(Settings::GetFloat("inf"), -std::numeric_limits<float>::infinity());
}

TEST_F(SettingsTest, AbsentKeysAndWrongTypesReadAsTheDefault) {
    ASSERT_TRUE(Settings::Open(dir));
    Settings::SetInt("int", 5);
    Settings::SetFloat("float", 2.5f);
    Settings::SetString("string", "7");

    struct Case {
        const char* key;
        bool hasInt, hasFloat, hasString;
    };
    // One row per stored type and one for a key that was never set. Types are not converted into
    // each other: the string "7" does not read as the int 7.
    const Case cases[] = {
        {"int", true, false, false},
        {"float", false, true, false},
        {"string", false, false, true},
        {"absent", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Settings::HasKey(c.key), c.hasInt || c.hasFloat || c.hasString);
        // Each default differs from the values stored above, so getting it back means that the
        // getter found nothing of its type.
        EXPECT_EQ(Settings::GetInt(c.key, -1) != -1, c.hasInt);
        EXPECT_EQ(Settings::GetFloat(c.key, -1) != -1, c.hasFloat);
        EXPECT_EQ(Settings::GetString(c.key, "none") != "none", c.hasString);
    }
    EXPECT_EQ(Settings::GetInt("absent"), 0);
    EXPECT_EQ(Settings::GetFloat("absent"), 0.0f);
    EXPECT_EQ(Settings::GetString("absent"), "");
}

TEST_F(SettingsTest, SettingAKeyReplacesItsValueAndType) {
    ASSERT_TRUE(Settings::Open(dir));
    Settings::SetInt("music", 1);
    Settings::SetString("music", "on");
    EXPECT_EQ(Settings::GetInt("music", -1), -1);
    EXPECT_EQ(Settings::GetString("music"), "on");
    Settings::SetFloat("music", 0.5f);
    // The last change of type is checked only after reopening, so the type kept in the file must
    // have been replaced along with the value.
    Reopen();
    EXPECT_EQ(Settings::GetString("music", "none"), "none");
    EXPECT_EQ(Settings::GetFloat("music"), 0.5f);
}

TEST_F(SettingsTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
    ASSERT_TRUE(Settings::Open(dir));
    for (const char* key : {"a", "b", "c"}) Settings::SetInt(key, 1);
    // Commits all three keys first, so the deletion of "b" has to undo a row already in the file
    // and not just a pending change.
    Settings::Save();
    Settings::DeleteKey("b");
    // Deleting a key that does not exist must do no harm to the others.
    Settings::DeleteKey("never-set");
    Reopen();
    EXPECT_TRUE(Settings::HasKey("a"));
    EXPECT_FALSE(Settings::HasKey("b"));
    EXPECT_TRUE(Settings::HasKey("c"));

    Settings::DeleteAll();
    // Set after DeleteAll and before any save: the order of the two must hold, or this value would
    // be wiped with the rest.
    Settings::SetInt("after", 2);
    Reopen();
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_FALSE(Settings::HasKey("c"));
    EXPECT_EQ(Settings::GetInt("after"), 2);
}

TEST_F(SettingsTest, KeysAreDataNotSql) {
    ASSERT_TRUE(Settings::Open(dir));
    // Quotes and comment marks would break out of SQL text built by joining strings; % and _ are
    // the wildcards of LIKE and would match other keys if lookups used it.
    const std::string keys[] = {"'; DROP TABLE settings; --", "a' OR '1'='1", "\"quoted\"", "%", "_"};
    for (const auto& key : keys) Settings::SetString(key, key);
    Settings::SetInt("other", 3);
    // Joined into key = '...', this key would read key = 'a' OR '1'='1', which is true for every
    // row. That "%" and "other" are still there below shows that only the one row went.
    Settings::DeleteKey("a' OR '1'='1");
    Reopen();
    EXPECT_EQ(Settings::GetString(keys[0]), keys[0]);
    EXPECT_FALSE(Settings::HasKey(keys[1]));
    EXPECT_EQ(Settings::GetString("%"), "%");
    EXPECT_EQ(Settings::GetInt("other"), 3);
}

TEST_F(SettingsTest, UseBeforeOpenIsAQuietPrivateMemoryStore) {
    LogCapture log;
    Settings::SetInt("early", 4);
    EXPECT_EQ(Settings::GetInt("early"), 4);
    EXPECT_FALSE(Settings::IsOpen());
    // With no file open there is nothing to write, and this counts as success, not as an error to
    // log.
    EXPECT_TRUE(Settings::Save());
    EXPECT_TRUE(log.entries().empty());

    ASSERT_TRUE(Settings::Open(dir));
    // Values set before Open are not carried into the file, and closing the file does not bring
    // them back.
    EXPECT_FALSE(Settings::HasKey("early"));
    Settings::Close();
    EXPECT_FALSE(Settings::HasKey("early"));
}

// Runs body in a child process that ends without closing anything, as a crash would.
void InChildThatDies(const std::function<void()>& body) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        // _exit runs no destructors and no exit handlers, so an open transaction is neither
        // committed nor closed in an orderly way.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Fails only if a signal ended the child. The exit code is not looked at, so it is the
    // caller's checks on the store that tell whether the body did its work.
    ASSERT_TRUE(WIFEXITED(status));
}

TEST_F(SettingsTest, ACrashKeepsSavedValuesAndDropsUnsavedOnesWhole) {
    // A local copy, because a lambda cannot capture a member by name.
    const fs::path folder = dir;
    InChildThatDies([folder] {
        if (!Settings::Open(folder)) _exit(2);
        Settings::SetInt("saved", 1);
        Settings::SetString("text", "first");
        Settings::Save();
        // These three changes come after the save and must vanish together. Reading 1 with
        // "second", say, would mean that part of an unsaved batch had reached the file.
        Settings::SetInt("saved", 2);
        Settings::SetString("text", "second");
        Settings::SetInt("unsaved", 3);
    });
    ASSERT_TRUE(Settings::Open(dir));
    EXPECT_EQ(Settings::GetInt("saved"), 1);
    EXPECT_EQ(Settings::GetString("text"), "first");
    EXPECT_FALSE(Settings::HasKey("unsaved"));
}

// A settings file with many pages, made by the store itself.
std::string MakeRealDatabase(const fs::path& folder) {
    Settings::Open(folder);
    // 200 values of 3000 bytes make about 600,000 bytes, well over a hundred pages, so cutting or
    // damaging the file is sure to hit stored data.
    for (int i = 0; i < 200; ++i) Settings::SetString("key" + std::to_string(i), std::string(3000, 'a' + i % 26));
    // Closed before reading, because in WAL mode SQLite folds the log into the main file when the
    // last connection closes; until then the file alone may lack rows.
    Settings::Close();
    return ReadFile(folder / "settings.db");
}

struct BadFile {
    const char* name;
    // Gets the test folder and may create files in it; the bytes it returns are then written as
    // settings.db.
    std::function<std::string(const fs::path&)> make;  // returns the bytes written
};

TEST_F(SettingsTest, UnusableFilesAreMovedAsideAndReplaced) {
    const BadFile cases[] = {
        {"text", [](const fs::path&) { return std::string("GameMode=1\n"); }},
        {"random bytes", [](const fs::path&) { return std::string(8192, '\x5a'); }},
        {"truncated database", [](const fs::path& d) { auto db = MakeRealDatabase(d); return db.substr(0, db.size() / 2); }},
        {"damaged pages",
         [](const fs::path& d) {
             auto db = MakeRealDatabase(d);
             // Begins at 4096 so that the file header stays intact and the file still looks like a
             // database. It then overwrites bytes 4096 to 4159, 8192 to 8255 and so on, keeping
             // the length, so only a look at the content finds the damage.
             for (std::size_t i = 4096; i < db.size(); i += 4096) db.replace(i, 64, std::string(64, '\xff'));
             return db;
         }},
        {"another program's table",
         [](const fs::path& d) {
             // A sound SQLite file whose settings table has other columns. A check of the file's
             // health would pass it, so the store must also look at the table's shape.
             sqlite3* other = nullptr;
             sqlite3_open((d / "settings.db").c_str(), &other);
             sqlite3_exec(other, "CREATE TABLE settings(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
             sqlite3_close(other);
             return ReadFile(d / "settings.db");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Close();
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string bytes = c.make(dir);
        // A log left beside the old database could be replayed by SQLite over the bytes written
        // next, and the case would no longer test those bytes.
        fs::remove(dir / "settings.db-wal");
        WriteFile(File(), bytes);

        // Starts after the bad bytes are made, since making them may use the store too; only
        // messages from the Open below count.
        LogCapture log;
        ASSERT_TRUE(Settings::Open(dir));
        EXPECT_TRUE(Settings::IsOpen());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "moved it to"));
        auto aside = MovedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadFile(aside[0]) == bytes) << "the moved file was changed";

        // MakeRealDatabase stored key1, so its absence shows that the replacement starts empty and
        // takes over nothing from a damaged file.
        EXPECT_FALSE(Settings::HasKey("key1"));
        Settings::SetInt("GameMode", 1);
        Reopen();
        EXPECT_EQ(Settings::GetInt("GameMode"), 1);
        // Still one: the replacement is a good database, and opening it again must not move it
        // aside as well.
        EXPECT_EQ(MovedAside().size(), 1u);
    }
}

TEST_F(SettingsTest, AnEmptyFileIsANewDatabaseNotABadOne) {
    // SQLite takes a file of zero bytes for a new database, so there is nothing here to keep or to
    // report.
    WriteFile(File(), "");
    LogCapture log;
    ASSERT_TRUE(Settings::Open(dir));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(MovedAside().empty());
}

TEST_F(SettingsTest, RepeatedBadFilesGetTheirOwnNames) {
    // The rounds follow each other at once, so the names for the moved files must differ even
    // within a moment. A reused name would overwrite an earlier file and leave fewer than three.
    for (int i = 0; i < 3; ++i) {
        Settings::Close();
        WriteFile(File(), "bad " + std::to_string(i));
        ASSERT_TRUE(Settings::Open(dir));
    }
    auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 3u);
    // A set, since the listing has no fixed order; only the contents matter.
    std::set<std::string> contents;
    for (const auto& path : aside) contents.insert(ReadFile(path));
    EXPECT_EQ(contents, (std::set<std::string>{"bad 0", "bad 1", "bad 2"}));
}

// A healthy file that another program holds locked must never be moved aside.
TEST_F(SettingsTest, ALockedFileIsLeftAlone) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // With a rollback journal, BEGIN EXCLUSIVE keeps other connections from reading as well as
    // writing; in WAL mode readers would still get in. Opening therefore fails on a file that has
    // nothing wrong with it.
    sqlite3_exec(other, "PRAGMA journal_mode=DELETE; CREATE TABLE t(x); BEGIN EXCLUSIVE; INSERT INTO t VALUES(1);",
                 nullptr, nullptr, nullptr);
    LogCapture log;
    EXPECT_FALSE(Settings::Open(dir));
    EXPECT_FALSE(Settings::IsOpen());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot open"));
    EXPECT_TRUE(MovedAside().empty());
    Settings::SetInt("still", 1);  // the game keeps running on the memory store
    EXPECT_EQ(Settings::GetInt("still"), 1);
    // Closing rolls back the open transaction and drops the lock.
    sqlite3_close(other);
}

TEST_F(SettingsTest, AFolderThatCannotExistFallsBackToMemory) {
    // A plain file stands where a folder is needed, so creating "sub" under it fails even for
    // root, whom folder permissions would not stop.
    WriteFile(dir / "plain-file", "x");
    LogCapture log;
    EXPECT_FALSE(Settings::Open(dir / "plain-file" / "sub"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Settings:"));
    Settings::SetString("k", "v");
    EXPECT_EQ(Settings::GetString("k"), "v");
}

// Runs body in a child process and gives back what it wrote, one "name=value" line per finding.
// As another user, the child is one who owns nothing here: nobody when the tests run as root
// (who may open any file), else the test's own user, whom the file modes then bind.
std::string InChild(bool asAnotherUser, const std::function<void(std::string& report)>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // The group goes first: once the user id is given up, the process no longer has the right
        // to change its group.
        if (asAnotherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::string report;
        // Checks made by the test library in here would be lost with the child, so a body reports
        // its findings as text for the parent to check.
        body(report);
        ssize_t written = write(pipeEnds[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 4);
    }
    // The parent must drop its own copy of the write end, or read would never see the end of the
    // pipe and the loop below would hang.
    close(pipeEnds[1]);
    std::string report;
    char buffer[4096];
    // Reads to the end before waitpid. The other way round, a child whose report overfills the
    // pipe would block in write while the parent waited for it to exit.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The number is the raw wait status, not the exit code: on Linux an _exit(3) shows as 768.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "child failed with status " + std::to_string(status);
    return report;
}

// The closing newline lets a search match a whole value: "mode=1\n" is not found in "mode=15\n".
std::string Finding(const std::string& name, const std::string& value) { return name + "=" + value + "\n"; }

struct PermissionCase {
    const char* name;
    mode_t fileMode;
    mode_t folderMode;
    bool readable;  // whether the other user can read the saved values
    // The exact text expected from LastError, so a change of wording there has to be made here
    // too.
    const char* reason;
    Settings::Problem problem;
};

// A file the player may not write (another user's, read-only, in a read-only folder) is never
// moved aside or changed: what can be read is used, and nothing is saved, saying why.
TEST_F(SettingsTest, AFileThisUserCannotWriteIsLeftUntouchedAndReadAsFarAsPossible) {
    // In the last case the file itself may be written, but SQLite has to create its journal or log
    // files beside it, and the folder forbids that. Its 0555 still lets the child enter and read.
    const PermissionCase cases[] = {
        {"another user's private file", 0600, 0755, false, "the settings file cannot be written: permission denied",
         Settings::Problem::NoPermission},
        {"a read-only file", 0444, 0755, true, "the settings file is read-only", Settings::Problem::ReadOnly},
        {"a file in a read-only folder", 0666, 0555, true, "the folder of the settings file is read-only",
         Settings::Problem::ReadOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Close();
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(Settings::Open(dir));
        Settings::SetInt("GameMode", 1);
        Settings::SetString("ChuangZao", "{\"map\":[]}");
        // Closed before the modes change and before the fork: the bytes are then complete in the
        // file, and no SQLite connection is carried into the child, which SQLite does not allow.
        Settings::Close();
        const std::string bytes = ReadFile(File());
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(chmod(File().c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(dir.c_str(), c.folderMode), 0);

        const fs::path folder = dir;
        std::string report = InChild(true, [folder](std::string& out) {
            LogCapture log;
            // Reports 0 even where the values can be read, because a store that cannot save does
            // not count as opened; IsNotSaving tells this state apart.
            out += Finding("open", Settings::Open(folder) ? "1" : "0");
            out += Finding("notSaving", Settings::IsNotSaving() ? "1" : "0");
            out += Finding("mode", std::to_string(Settings::GetInt("GameMode", -1)));
            out += Finding("record", Settings::GetString("ChuangZao", "none"));
            // Changes a value that was read from the file. The change holds in memory only, and
            // the comparison of the file's bytes at the end shows that it did not leak out.
            out += Finding("set", Settings::SetInt("GameMode", 0) ? "1" : "0");
            out += Finding("save", Settings::Save() ? "1" : "0");
            out += Finding("error", Settings::LastError());
            out += Finding("problem", std::to_string(static_cast<int>(Settings::LastFailure().problem)));
            Settings::Close();
            for (const auto& entry : log.entries()) out += Finding("log", entry.message);
        });
        // Gives the folder its write permission back before any check, because removing the files
        // in it, in the next round or in TearDown, needs that permission.
        ASSERT_EQ(chmod(dir.c_str(), 0700), 0);

        EXPECT_NE(report.find("open=0\n"), std::string::npos) << report;
        EXPECT_NE(report.find("notSaving=1\n"), std::string::npos) << report;
        EXPECT_NE(report.find(c.readable ? "mode=1\n" : "mode=-1\n"), std::string::npos) << report;
        EXPECT_NE(report.find(c.readable ? "record={\"map\":[]}\n" : "record=none\n"), std::string::npos) << report;
        EXPECT_NE(report.find("set=1\n"), std::string::npos) << "the game plays on in memory: " << report;
        EXPECT_NE(report.find("save=0\n"), std::string::npos) << report;
        EXPECT_NE(report.find("error=" + std::string(c.reason) + "\n"), std::string::npos) << report;
        EXPECT_NE(report.find("problem=" + std::to_string(static_cast<int>(c.problem)) + "\n"), std::string::npos)
            << report;
        EXPECT_NE(report.find("is left untouched"), std::string::npos) << report;
        EXPECT_NE(report.find(c.readable ? "read 2 settings" : "nothing could be read"), std::string::npos) << report;
        EXPECT_EQ(report.find("not a usable settings database"), std::string::npos) << report;
        EXPECT_TRUE(MovedAside().empty());
        EXPECT_TRUE(ReadFile(File()) == bytes) << "the file was changed";
    }
}

// Another program committed after this game's transaction first read: the write starts a
// fresh transaction instead of failing ("database is locked") for the rest of the run.
TEST_F(SettingsTest, AWriteAfterAnotherProgramCommittedStillLands) {
    ASSERT_TRUE(Settings::Open(dir));
    Settings::SetInt("before", 1);
    ASSERT_TRUE(Settings::Save());
    EXPECT_EQ(Settings::GetInt("before"), 1);  // this transaction now reads a snapshot

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // A raw row in the layout of the store's own table, so this line has to change with the
    // table's columns. Its commit makes the snapshot held by the store out of date, and in WAL
    // mode SQLite refuses to turn such a snapshot into a write, however long one waits.
    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO settings VALUES('other', 0, 5)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    LogCapture log;
    EXPECT_TRUE(Settings::SetInt("mine", 2));
    EXPECT_TRUE(Settings::Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Both values must be in the file: the fresh transaction builds on the other program's commit
    // and does not replace it.
    Reopen();
    EXPECT_EQ(Settings::GetInt("other"), 5);
    EXPECT_EQ(Settings::GetInt("mine"), 2);
}

// The file may grow no further (a full disk, as the process sees it): the save fails and says
// so, and what was saved before stays.
TEST_F(SettingsTest, ASaveThatCannotBeWrittenFailsAndSaysWhy) {
    const fs::path folder = dir;
    std::string report = InChild(false, [folder](std::string& out) {
        Settings::Open(folder);
        Settings::SetString("small", "kept");
        out += Finding("first", Settings::Save() ? "1" : "0");
        // By default this signal kills a process that writes past its file size limit. Ignored, it
        // leaves the write to fail with an error, which is what the store has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // 64 KiB against a text of 1 MiB, sixteen times as much. The hard limit is lowered too and
        // cannot be raised again by an ordinary user, which is one reason to do this in a child.
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        Settings::SetString("large", std::string(1 << 20, 'x'));
        out += Finding("second", Settings::Save() ? "1" : "0");
        out += Finding("error", Settings::LastError());
    });
    EXPECT_NE(report.find("first=1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("second=0\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("error=\n"), std::string::npos) << "no reason given: " << report;
    ASSERT_TRUE(Settings::Open(dir));
    EXPECT_EQ(Settings::GetString("small"), "kept");
    EXPECT_FALSE(Settings::HasKey("large"));
}

// What another connection reads under key: only what has been committed.
std::optional<std::string> CommittedText(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> text;
    // Read-only, so that looking can neither create the file nor change it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &row, nullptr);
        sqlite3_bind_text(row, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // row stays null if the statement could not be prepared, for instance because the table
        // does not exist yet; that reads as absent, like a key without a row.
        if (row && sqlite3_step(row) == SQLITE_ROW)
            text.emplace(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        sqlite3_finalize(row);
    }
    // Also needed when opening failed, since SQLite usually hands out a connection even then.
    sqlite3_close(db);
    return text;
}

TEST_F(SettingsTest, ABackgroundSaveCommitsWithoutAnotherCall) {
    ASSERT_TRUE(Settings::Open(dir));
    Settings::SetInt("small", 7);
    const std::string world(3 << 20, 'w');
    Settings::SetStringLater("world", [world] { return world; });
    EXPECT_FALSE(Settings::HasKey("world")) << "made and stored only by the save";
    Settings::SaveInBackground();
    // Read while the save may still be running: the store must answer for its own values in the
    // meantime.
    EXPECT_EQ(Settings::GetInt("small"), 7);
    // Nothing else commits here: another connection sees the record only if the writer did.
    std::optional<std::string> seen;
    // Polls for about a minute at most, 12000 tries of 5 ms each, and stops as soon as the record
    // is there. An empty optional is unequal to world, so an absent record keeps the loop going.
    for (int tries = 0; tries < 12000 && seen != world; ++tries) {
        seen = CommittedText(File(), "world");
        if (seen != world) usleep(5000);
    }
    EXPECT_TRUE(seen == world) << (seen ? "a different value of " + std::to_string(seen->size()) + " bytes" : "absent");
    EXPECT_TRUE(CommittedText(File(), "small").has_value()) << "the direct change rides on the same commit";
    EXPECT_TRUE(Settings::HasKey("world"));
    EXPECT_FALSE(Settings::TakeBackgroundFailure().has_value());
}

TEST_F(SettingsTest, ClosingDuringABackgroundSaveEndsWithTheNewestRecordWhole) {
    ASSERT_TRUE(Settings::Open(dir));
    // Holds the first record back until the second has been queued, so the overlap happens on each
    // run and does not hang on timing. The future is shared because a function object that is
    // stored must be copyable.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Settings::SetStringLater("world", [released] {
        released.wait();
        return std::string(2 << 20, 'a');
    });
    Settings::SaveInBackground();  // its record is still being made
    Settings::SetStringLater("world", [] { return std::string(2 << 20, 'b'); });
    // Released before Close, which would otherwise wait for a record that can never be finished.
    release.set_value();
    Settings::Close();  // as at quit
    ASSERT_TRUE(Settings::Open(dir));
    EXPECT_TRUE(Settings::GetString("world") == std::string(2 << 20, 'b'));
}

TEST_F(SettingsTest, AProcessEndingDuringABackgroundSaveKeepsOneWholeRecord) {
    const fs::path folder = dir;
    // The two records differ in letter and in size, so a mixture or a cut-off record equals
    // neither. The second is larger to give the process time to end in the middle of it.
    const std::string before(1 << 20, 'a'), after(4 << 20, 'b');
    InChildThatDies([folder, before, after] {
        Settings::Open(folder);
        Settings::SetString("world", before);
        Settings::Save();
        Settings::SetStringLater("world", [after] { return after; });
        Settings::SaveInBackground();  // the process ends while it writes
    });
    ASSERT_TRUE(Settings::Open(dir));
    const std::string stored = Settings::GetString("world");
    // Which of the two is stored depends on how far the writer got, so both are right; anything
    // else, even an empty string, is not.
    EXPECT_TRUE(stored == before || stored == after) << stored.size() << " bytes";
}

struct BackgroundFault {
    const char* name;
    std::function<std::string()> make;
    bool limitFileSize;
};

TEST_F(SettingsTest, AFailedBackgroundSaveIsReportedOnce) {
    // The two faults strike at different points: one while the record is written, the other before
    // there is any record. An exception from the function must end as a reported failure and not
    // as the end of the process.
    const BackgroundFault faults[] = {
        {"the disk takes no more", [] { return std::string(1 << 20, 'x'); }, true},
        {"the record cannot be made", []() -> std::string { throw std::runtime_error("no record"); }, false},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        const fs::path folder = dir;
        std::string report = InChild(false, [folder, &fault](std::string& out) {
            Settings::Open(folder);
            Settings::SetString("small", "kept");
            Settings::Save();
            if (fault.limitFileSize) {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{64 * 1024, 64 * 1024};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            Settings::SetStringLater("large", fault.make);
            Settings::SaveInBackground();
            Settings::Save();  // waits for it
            // Taking the failure also clears it, so the second call below must find nothing.
            auto failure = Settings::TakeBackgroundFailure();
            out += Finding("failed", failure ? "1" : "0");
            out += Finding("why", failure ? failure->text : "");
            out += Finding("again", Settings::TakeBackgroundFailure() ? "1" : "0");
        });
        EXPECT_NE(report.find("failed=1\n"), std::string::npos) << report;
        EXPECT_EQ(report.find("why=\n"), std::string::npos) << "no reason given: " << report;
        EXPECT_NE(report.find("again=0\n"), std::string::npos) << report;
        ASSERT_TRUE(Settings::Open(dir));
        EXPECT_EQ(Settings::GetString("small"), "kept");
        EXPECT_FALSE(Settings::HasKey("large"));
        // Closed so that the next round forks without an open connection. The folder is kept, so
        // that round starts from the file this one left.
        Settings::Close();
    }
}

}  // namespace
