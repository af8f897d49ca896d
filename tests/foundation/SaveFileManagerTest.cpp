// Save files: the key follows the game mode, and a stored record is never lost.
#include "foundation/SaveFileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/Debug.h"

namespace savefile_test {

enum class Quality { Fast = 0, Fancy = 1, Insane = 2 };

// The default quick bar.
std::vector<std::uint8_t> DefaultHotbar() { return {5, 13, 14, 15, 5, 23, 24, 1, 2}; }

struct Saved {
    engine::Array3D<std::uint8_t> map{2, 2, 2};
    std::vector<std::uint8_t> hotbar = DefaultHotbar();
    int curHotbarSlot = 0;
    Quality gMode = Quality::Fancy;
    BW_JSON_FIELDS(map, hotbar, curHotbarSlot, gMode)
};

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
    void TearDown() override { Settings::Close(); }
};

struct ModeCase {
    const char* name;
    std::function<void()> setMode;
    const char* key;
    const char* otherKey;
};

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
        Settings::DeleteAll();
        c.setMode();
        Saved saved;
        saved.curHotbarSlot = 6;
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
    EXPECT_NE(text.find(R"("hotbar":"BQ0ODwUXGAEC")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("gMode":1)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("map":[[[0,0],[0,0]],[[0,0],[0,0]]])"), std::string::npos) << text;
}

TEST_F(SaveFileManagerTest, NothingStoredLoadsNothing) {
    EXPECT_FALSE(Manager::Load().has_value());
    Settings::SetString("ShengCun", "");
    EXPECT_FALSE(Manager::Load().has_value());
}

TEST_F(SaveFileManagerTest, ATypeWithoutFieldListIsNotSerializable) {
    using PlainManager = FrameWork::Manager::SaveFileManager<savefile_test::Plain>;
    for (const auto& call : std::vector<std::function<void()>>{[] { PlainManager::Save({}); },
                                                               [] { PlainManager::Load(); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const CanNotCastException& e) {
            EXPECT_STREQ(e.what(), "savefile_test::Plain is not serializable.");
        }
    }
    EXPECT_FALSE(Settings::HasKey("ShengCun"));
}

TEST_F(SaveFileManagerTest, UnreadableTextRaisesAndIsKept) {
    const std::string broken = R"({"map":[[[0,0],[0)";
    Settings::SetString("ShengCun", broken);
    engine::LogCapture log;
    EXPECT_THROW(Manager::Load(), engine::json::JsonError);
    EXPECT_THROW(Manager::Load(), engine::json::JsonError);
    EXPECT_EQ(Settings::GetString("ShengCun"), broken);
    EXPECT_EQ(Settings::GetString("ShengCun.bad"), broken);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"ShengCun.bad\""));

    // A save over it leaves the kept copy alone.
    Manager::Save(Saved{});
    EXPECT_TRUE(Manager::Load().has_value());
    EXPECT_EQ(Settings::GetString("ShengCun.bad"), broken);
}

TEST_F(SaveFileManagerTest, WrongShapeRaisesJsonError) {
    Settings::SetString("ShengCun", R"({"curHotbarSlot":"three"})");
    EXPECT_THROW(Manager::Load(), engine::json::JsonError);
}

TEST_F(SaveFileManagerTest, ASavedRecordSurvivesACrashRightAfterSaving) {
    std::string pattern = (fs::temp_directory_path() / "bw-savefile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!Settings::Open(dir)) _exit(2);
        Saved saved;
        saved.curHotbarSlot = 7;
        Manager::Save(saved);
        _exit(0);  // no Close: as if the game died here
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_TRUE(Settings::Open(dir));
    auto loaded = Manager::Load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->curHotbarSlot, 7);
    Settings::Close();
    fs::remove_all(dir);
}

}  // namespace
