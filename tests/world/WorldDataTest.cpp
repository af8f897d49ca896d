// The world save record: its stored text, its round trip at full size, and what any JSON
// reader and writer make of it.
#include "world/WorldData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/json/Json.h"

namespace {
using engine::json::FromJson;
using engine::json::JsonError;
using engine::json::ToJson;

// Nine bytes make exactly three base64 groups, so the stored text is twelve characters with no
// padding.
const std::vector<uint8_t> kDefaultQuickBar{5, 13, 14, 15, 5, 23, 24, 1, 2};

// Every byte value appears, in runs of small ids and scattered large ones.
engine::Array3D<uint8_t> PatternMap(int width, int height) {
    // Cells 3, 10, 17 and so on take the values 0, 1, 2 and onward; the others cycle through 0 to
    // 3. The value 255 is first reached at cell 7 * 255 + 3 = 1788, so a map needs at least 1789
    // cells to hold all 256 values.
    engine::Array3D<uint8_t> map(width, height, width);
    for (std::size_t i = 0; i < map.Count(); ++i)
        map.Data()[i] = static_cast<uint8_t>(i % 7 == 3 ? (i / 7) % 256 : i % 4);
    return map;
}

WorldData SampleRecord(int width, int height) {
    WorldData record;
    record.map = PatternMap(width, height);
    // The floats used here are exact in binary, so they can be compared with == after a trip
    // through text.
    record.xPos = 12.5f;
    record.playerXRot = -0.25f;
    record.hotbar = {0, 255, 128, 7};
    record.curHotbarSlot = 8;
    record.music = false;
    record.gMode = GraphicsMode::Insane;
    record.invertMouse = true;
    return record;
}

TEST(WorldDataTest, SmallRecordHasTheStoredForm) {
    WorldData record;
    // The sizes are x, y, z, and the text nests in that order: two x planes, one row in each,
    // three z values per row. The asymmetric shape makes a swapped axis visible.
    record.map = engine::Array3D<uint8_t>(2, 1, 3);
    record.map(0, 0, 2) = 7;
    record.map(1, 0, 0) = 255;
    record.map(1, 0, 1) = 10;
    record.hotbar = kDefaultQuickBar;
    record.curHotbarSlot = 4;
    record.gMode = GraphicsMode::Fast;
    // Compares the whole text, so member order, the absence of spaces, the ".0" on whole floats
    // and the enum stored as a number are all part of the format. Changing any of them changes
    // saved files.
    EXPECT_EQ(ToJson(record),
              R"({"map":[[[0,0,7]],[[255,10,0]]],"xPos":0.0,"yPos":0.0,"zPos":0.0,"playerYRot":0.0,"playerXRot":0.0,)"
              R"("hotbar":"BQ0ODwUXGAEC","curHotbarSlot":4,"music":true,"gMode":0,"invertMouse":false})");
}

TEST(WorldDataTest, DefaultQuickBarIsStoredAsItsBase64Text) {
    WorldData record;
    record.hotbar = kDefaultQuickBar;
    auto doc = nlohmann::json::parse(ToJson(record));
    EXPECT_EQ(doc["hotbar"], "BQ0ODwUXGAEC");
    EXPECT_EQ(FromJson<WorldData>(R"({"hotbar":"BQ0ODwUXGAEC"})").hotbar, kDefaultQuickBar);
}

TEST(WorldDataTest, FullSizeWorldRoundTrips) {
    const WorldData record = SampleRecord(256, 80);
    WorldData back = FromJson<WorldData>(ToJson(record));
    // MapFits takes blocks. This map has 256 * 80 * 256 = 5242880 cells, so the test also covers a
    // text of many megabytes.
    EXPECT_TRUE(back.MapFits(256, 80));
    EXPECT_EQ(back, record);
}

TEST(WorldDataTest, AStandardReaderReadsTheSameValues) {
    const WorldData record = SampleRecord(16, 9);
    auto doc = nlohmann::json::parse(ToJson(record));
    EXPECT_EQ(doc.size(), 11u);
    for (std::size_t x = 0; x < 16; ++x)
        for (std::size_t y = 0; y < 9; ++y)
            for (std::size_t z = 0; z < 16; ++z) ASSERT_EQ(doc["map"][x][y][z].get<int>(), record.map(x, y, z));
    EXPECT_EQ(doc["map"].size(), 16u);
    EXPECT_EQ(doc["map"][0].size(), 9u);
    EXPECT_EQ(doc["map"][0][0].size(), 16u);
    EXPECT_EQ(doc["xPos"].get<float>(), 12.5f);
    // A zero must still be written as 0.0; a bare 0 would parse as an integer here.
    EXPECT_TRUE(doc["yPos"].is_number_float());
    EXPECT_EQ(doc["playerXRot"].get<float>(), -0.25f);
    // The bytes 0, 255, 128, 7 cover what the default bar does not: the '+' character and a last
    // group of one byte, padded with "==".
    EXPECT_EQ(doc["hotbar"], "AP+ABw==");
    EXPECT_EQ(doc["curHotbarSlot"], 8);
    EXPECT_EQ(doc["music"], false);
    EXPECT_EQ(doc["gMode"], 2);
    EXPECT_EQ(doc["invertMouse"], true);
}

TEST(WorldDataTest, ReadsTheRecordFromAnyWriter) {
    const WorldData record = SampleRecord(8, 5);
    auto doc = nlohmann::json::parse(ToJson(record));  // members now sorted by name
    // A member the record does not know must be skipped whole, including nested values and text
    // outside ASCII, so that saves with additional members still load.
    doc["futureMember"] = {{"list", {1, 2, 3}}, {"text", "正在加载世界"}};
    const std::string texts[] = {doc.dump(), doc.dump(4), doc.dump(1, '\t')};
    for (const auto& text : texts) EXPECT_EQ(FromJson<WorldData>(text), record) << text.substr(0, 80);
}

TEST(WorldDataTest, MissingMembersKeepWhatAFreshGameStartsWith) {
    WorldData record = FromJson<WorldData>(R"({"curHotbarSlot":3})");
    EXPECT_EQ(record.curHotbarSlot, 3);
    EXPECT_TRUE(record.map.Empty());
    EXPECT_TRUE(record.music);
    EXPECT_EQ(record.gMode, GraphicsMode::Fancy);
    EXPECT_FALSE(record.invertMouse);
}

TEST(WorldDataTest, MapReportsWhetherItFitsTheWorld) {
    WorldData record;
    record.map = engine::Array3D<uint8_t>(32, 16, 32);
    struct Case {
        int width, height;
        bool fits;
    };
    // The map is 32 x 16 x 32. Zero and negative sizes must come out as a plain mismatch, even
    // though the map's own sizes are unsigned.
    const Case cases[] = {{32, 16, true}, {16, 16, false}, {32, 32, false}, {0, 0, false}, {-32, 16, false}};
    for (const auto& c : cases) EXPECT_EQ(record.MapFits(c.width, c.height), c.fits) << c.width << "x" << c.height;
    // Width governs both x and z, so a map that is right in x and y but only 16 deep does not fit.
    record.map = engine::Array3D<uint8_t>(32, 16, 16);
    EXPECT_FALSE(record.MapFits(32, 16));
}

TEST(WorldDataTest, UnreadableTextsThrowJsonError) {
    const std::string good = ToJson(SampleRecord(4, 3));
    // Covers broken text, wrong nesting, ragged rows and planes, and values of the wrong type or
    // range. Cells must be whole numbers from 0 to 255, so 256 and -1 sit just outside. 1e39 is a
    // valid double but exceeds the largest float, about 3.4e38, and 9999999999 exceeds a 32-bit
    // int. Every failure must surface as JsonError, the one type a caller has to catch.
    const std::string cases[] = {
        "",
        "not json",
        "WorldData",
        good.substr(0, good.size() / 2),
        good.substr(0, good.size() - 1),
        good + "}",
        "[" + good + "]",
        R"({"map":{"x":[1]}})",
        R"({"map":[1,2,3]})",
        R"({"map":[[1,2]]})",
        R"({"map":[[[1,2],[3]]]})",
        R"({"map":[[[1,2]],[[3,4],[5,6]]]})",
        R"({"map":[[[1,2,3]],[[4,5,6,7]]]})",
        R"({"map":[[[0,256]]]})",
        R"({"map":[[[0,-1]]]})",
        R"({"map":[[[0,2.5]]]})",
        R"({"map":[[[0,"1"]]]})",
        R"({"map":[[[0,true]]]})",
        R"({"map":[[[0,1e3]]]})",
        R"({"hotbar":[5,13,14]})",
        R"({"hotbar":"BQ0!"})",
        R"({"gMode":"Fancy"})",
        R"({"music":1})",
        R"({"invertMouse":"false"})",
        R"({"curHotbarSlot":9999999999})",
        R"({"xPos":"0.0"})",
        R"({"xPos":1e39})",
    };
    for (const auto& text : cases) EXPECT_THROW(FromJson<WorldData>(text), JsonError) << text;
}

}  // namespace
