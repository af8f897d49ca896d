// The general serialiser, checked against the saved world's stored form.
#include "engine/json/Json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <limits>

namespace {
using engine::Array3D;
using engine::json::FromJson;
using engine::json::JsonError;
using engine::json::ToJson;

// Pins the text that ToJson writes and FromJson accepts, using small records whose fields are
// listed through BW_JSON_FIELDS. A test either compares the written text character by character,
// reads it back and compares fields, or feeds hand-written text and looks for the member's path in
// the JsonError message. The records' non-zero defaults matter, because they show whether reading
// left a field alone or overwrote it. The enumerator numbers are part of the expected text: Fancy
// is written as 1, and 2 reads as Insane.
enum class Quality { Fast = 0, Fancy = 1, Insane = 2 };

// Shaped like the world save record.
struct WorldLike {
    Array3D<std::uint8_t> map;
    float xPos = 0, yPos = 0, zPos = 0;
    float playerYRot = 0, playerXRot = 0;
    // Nine bytes make twelve Base64 characters without padding: 5, 13, 14 become "BQ0O", and the
    // whole list becomes "BQ0ODwUXGAEC".
    std::vector<std::uint8_t> hotbar{5, 13, 14, 15, 5, 23, 24, 1, 2};
    int curHotbarSlot = 0;
    bool music = true;
    Quality gMode = Quality::Fancy;
    bool invertMouse = false;
    // The order here is the order of the members in the written text, which
    // WorldRecordHasTheStoredForm compares as one string, so moving a name breaks that test.
    // Reading goes by name instead.
    BW_JSON_FIELDS(map, xPos, yPos, zPos, playerYRot, playerXRot, hotbar, curHotbarSlot, music, gMode, invertMouse)
};

// A grid whose sizes differ per axis and whose cells name their own coordinates.
Array3D<std::uint8_t> CoordinateGrid() {
    Array3D<std::uint8_t> grid(3, 2, 4);
    // The cell's value spells its indices in decimal: (2, 1, 3) holds 213 and (1, 0, 2) holds 102.
    // The largest is 213, which still fits a byte, so no two cells share a value and swapped axes
    // show up.
    for (std::size_t x = 0; x < 3; ++x)
        for (std::size_t y = 0; y < 2; ++y)
            for (std::size_t z = 0; z < 4; ++z) grid(x, y, z) = static_cast<std::uint8_t>(100 * x + 10 * y + z);
    return grid;
}

TEST(JsonGeneralTest, WorldRecordHasTheStoredForm) {
    WorldLike world;
    // Two of the four cells stay unset and are expected as 0. Cell (0, 0, 1) is the second number
    // of the first row, giving [[0,7]] and then [[255,0]].
    world.map = Array3D<std::uint8_t>(2, 1, 2);
    world.map(0, 0, 1) = 7;
    world.map(1, 0, 0) = 255;
    world.curHotbarSlot = 3;
    // Both map and hotbar hold bytes, yet the grid is written as nested number arrays and the flat
    // list as Base64 text. Zero floats keep their ".0".
    EXPECT_EQ(ToJson(world),
              R"({"map":[[[0,7]],[[255,0]]],"xPos":0.0,"yPos":0.0,"zPos":0.0,"playerYRot":0.0,"playerXRot":0.0,)"
              R"("hotbar":"BQ0ODwUXGAEC","curHotbarSlot":3,"music":true,"gMode":1,"invertMouse":false})");
}

TEST(JsonGeneralTest, GridIsNestedXOutermostThenYThenZ) {
    WorldLike world;
    world.map = CoordinateGrid();
    auto doc = nlohmann::json::parse(ToJson(world));
    // The sizes are asserted from the outside in, so the test stops before it indexes into an
    // array of the wrong shape.
    ASSERT_EQ(doc["map"].size(), 3u);
    ASSERT_EQ(doc["map"][0].size(), 2u);
    ASSERT_EQ(doc["map"][0][0].size(), 4u);
    EXPECT_EQ(doc["map"][2][1][3], 213);
    EXPECT_EQ(doc["map"][1][0][2], 102);
}

TEST(JsonGeneralTest, WorldRecordRoundTrips) {
    WorldLike world;
    world.map = CoordinateGrid();
    // 1.25 is exact in binary and -0.1 is not, so together they check that the written digits lead
    // back to the same float. The values set here differ from the defaults, so a field dropped on
    // reading can't pass by luck.
    world.xPos = 1.25f;
    world.playerXRot = -0.1f;
    // Three bytes replace a default of nine; default entries left behind would make the lists
    // unequal.
    world.hotbar = {0, 255, 128};
    world.curHotbarSlot = 8;
    world.music = false;
    world.gMode = Quality::Insane;
    world.invertMouse = true;

    auto back = FromJson<WorldLike>(ToJson(world));
    EXPECT_EQ(back.map, world.map);
    EXPECT_EQ(back.xPos, 1.25f);
    EXPECT_EQ(back.playerXRot, -0.1f);
    EXPECT_EQ(back.hotbar, world.hotbar);
    EXPECT_EQ(back.curHotbarSlot, 8);
    EXPECT_FALSE(back.music);
    EXPECT_EQ(back.gMode, Quality::Insane);
    EXPECT_TRUE(back.invertMouse);
}

TEST(JsonGeneralTest, ReadingMatchesByNameKeepsDefaultsAndIgnoresUnknownMembers) {
    // The members stand in another order than the field list, "future" matches no field and holds
    // nested values, and the remaining fields are missing from the text.
    auto world = FromJson<WorldLike>(R"({"future":{"a":[1]},"invertMouse":true,"curHotbarSlot":2,"map":[]})");
    EXPECT_TRUE(world.invertMouse);
    EXPECT_EQ(world.curHotbarSlot, 2);
    EXPECT_TRUE(world.map.Empty());
    // From here on the fields were absent from the text and must keep the values the record was
    // constructed with.
    EXPECT_TRUE(world.music);
    EXPECT_EQ(world.gMode, Quality::Fancy);
    EXPECT_EQ(world.hotbar, (std::vector<std::uint8_t>{5, 13, 14, 15, 5, 23, 24, 1, 2}));
}

TEST(JsonGeneralTest, IntegralNumbersWrittenAsFloatsReadIntoIntegers) {
    // 4.0 and 2e0 have a fraction or an exponent but are whole in value, so they are taken as 4
    // and 2. A value such as 1.5 is refused, as the bad-text cases show.
    EXPECT_EQ(FromJson<WorldLike>(R"({"curHotbarSlot":4.0,"gMode":2e0})").curHotbarSlot, 4);
    EXPECT_EQ(FromJson<WorldLike>(R"({"gMode":2.0})").gMode, Quality::Insane);
}

struct BadText {
    const char* text;
    // Needs to be just a part of the message, so the wording around it may change.
    const char* messagePart;
};

TEST(JsonGeneralTest, BadTextThrowsJsonErrorNamingThePlace) {
    // Paths count from zero, and the first row and first plane fix the lengths for the rest: in
    // [[[1,2]],[[3]]] the row map[1][0] has one cell where two are due. The range cases sit just
    // past a limit where they can: 256 and -1 for a byte, and 4294967296, which is 2^32 and would
    // turn into 0 if it were cut to 32 bits. 1e300 is finite as a double but too large for a
    // float.
    const BadText cases[] = {
        {"", "does not parse"},
        {"{\"map\":[[[1,2]]", "does not parse"},
        {"not json", "does not parse"},
        {"{\"music\":true} trailing", "does not parse"},
        {"[1,2]", "top level: expected an object, found array"},
        {"null", "top level: expected an object, found null"},
        {R"({"map":[[[1,2]],[[3]]]})", "map[1][0]: expected the length of the first row (2), found 1"},
        {R"({"map":[[[1,2]],[[3,4],[5,6]]]})", "map[1]: expected the length of the first row (1), found 2"},
        {R"({"map":[[[1,2]],7]})", "map[1]: expected an array, found number"},
        {R"({"map":[[[1,256]]]})", "map[0][0][1]: 256 is out of range"},
        {R"({"map":[[[1,-1]]]})", "map[0][0][1]: -1 is out of range"},
        {R"({"map":{"x":1}})", "map: expected an array, found object"},
        {R"({"hotbar":"BQ0!"})", "hotbar: the text is not valid Base64"},
        {R"({"hotbar":[5,13]})", "hotbar: expected Base64 text, found array"},
        {R"({"music":"yes"})", "music: expected true or false, found string"},
        {R"({"curHotbarSlot":1.5})", "curHotbarSlot: expected an integer, found 1.5"},
        {R"({"curHotbarSlot":4294967296})", "curHotbarSlot: 4294967296 is out of range"},
        {R"({"gMode":"1"})", "gMode: expected an integer, found string"},
        {R"({"xPos":1e300})", "xPos: 1e+300 is out of range"},
        {R"({"xPos":"fast"})", "xPos: expected a number, found string"},
        {R"({"xPos":null})", "xPos: expected a number, found null"},
        // A second map before the closing brace must not replace the first one.
        {R"({"map":[[[1,2]]],"music":true,"map":[]})", "map: the member stands twice"},
        {R"({"future":1,"music":true,"future":{}})", "future: the member stands twice"},
    };
    for (const auto& c : cases) {
        try {
            FromJson<WorldLike>(c.text);
            // Reached when nothing was thrown. It records the failure without leaving the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << c.text << " -> " << e.what();
        }
    }
}

TEST(JsonGeneralTest, DeeplyNestedTextFailsCleanly) {
    // Balanced brackets are valid JSON but the wrong kind for a record, while the second text also
    // ends too early. A reader that recursed once per bracket could exhaust the stack instead of
    // throwing.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    EXPECT_THROW(FromJson<WorldLike>(deep), JsonError);
    EXPECT_THROW(FromJson<WorldLike>(std::string(100000, '[')), JsonError);
}

TEST(JsonGeneralTest, FloatsUseTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // The cases cover whole numbers, which keep ".0", exponents, which get a sign and at least two
    // digits, the largest finite float, and negative zero.
    const Case cases[] = {{0.0f, "0.0"}, {0.1f, "0.1"}, {-2.5f, "-2.5"}, {16.0f, "16.0"},
                          {1e-7f, "1e-07"}, {3.4028235e38f, "3.4028235e+38"}, {-0.0f, "-0.0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ToJson(c.value), c.text);
        // Bits are compared because -0.0f == 0.0f is true, so a lost sign would slip through a
        // plain comparison.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(FromJson<float>(ToJson(c.value))), std::bit_cast<std::uint32_t>(c.value))
            << c.text;
    }
}

TEST(JsonGeneralTest, NonFiniteNumbersSurviveAsText) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // JSON has no number for infinity, so it is stored as quoted text that the float and double
    // readers accept.
    EXPECT_EQ(ToJson(inf), "\"Infinity\"");
    EXPECT_EQ(FromJson<float>(ToJson(inf)), inf);
    EXPECT_EQ(FromJson<double>(ToJson(-double(inf))), -double(inf));
    // NaN is unequal to itself, so the check has to ask isnan.
    EXPECT_TRUE(std::isnan(FromJson<float>(ToJson(std::nanf("")))));
}

TEST(JsonGeneralTest, WholeIntegerRangesRoundTrip) {
    // The magnitude of the lowest value, 2^63, doesn't fit a signed 64-bit integer, and the
    // highest, 2^64 - 1, has no exact double. A detour through either type would lose them.
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(ToJson(lowest), "-9223372036854775808");
    EXPECT_EQ(FromJson<std::int64_t>(ToJson(lowest)), lowest);
    EXPECT_EQ(FromJson<std::uint64_t>(ToJson(highest)), highest);
    // -1 must not wrap to the largest unsigned value, and 128 is one past the top of int8_t.
    EXPECT_THROW(FromJson<std::uint64_t>("-1"), JsonError);
    EXPECT_THROW(FromJson<std::int8_t>("128"), JsonError);
}

TEST(JsonGeneralTest, StringsAreEscapedAndStayUtf8) {
    const std::string text = "a\"b\\c\n\t\x01 正在加载世界";
    EXPECT_EQ(ToJson(text), "\"a\\\"b\\\\c\\n\\t\\u0001 正在加载世界\"");
    EXPECT_EQ(FromJson<std::string>(ToJson(text)), text);
}

TEST(JsonGeneralTest, InvalidUtf8IsReplacedSoTheTextStillReads) {
    // In order: a byte that never occurs in UTF-8, a two-byte and a three-byte sequence cut short,
    // an encoded surrogate, an overlong form of "/", and a code point above U+10FFFF.
    const std::string cases[] = {"\xff", "a\xc3", "\xe4\xb8", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"};
    for (const auto& bad : cases) {
        auto text = ToJson(bad);
        // EF BF BD is U+FFFD, the replacement character. One is enough to pass; how many stand for
        // a bad sequence is left open.
        EXPECT_NE(FromJson<std::string>(text).find("\xEF\xBF\xBD"), std::string::npos) << text;
    }
}

struct Slot {
    std::string name;
    // An empty optional is written as null, and it may also be missing when read.
    std::optional<int> count;
    BW_JSON_FIELDS(name, count)
};

struct Shelf {
    std::vector<Slot> slots;
    std::optional<Slot> spare;
    std::vector<std::vector<int>> rows;
    BW_JSON_FIELDS(slots, spare, rows)
};

TEST(JsonGeneralTest, NestedRecordsListsAndAbsentValues) {
    // The empty middle row must survive as [] and keep its place between the other two.
    Shelf shelf{{{"a", 3}, {"b", std::nullopt}}, std::nullopt, {{1, 2}, {}, {3}}};
    auto text = ToJson(shelf);
    EXPECT_EQ(text, R"({"slots":[{"name":"a","count":3},{"name":"b","count":null}],"spare":null,"rows":[[1,2],[],[3]]})");

    auto back = FromJson<Shelf>(text);
    ASSERT_EQ(back.slots.size(), 2u);
    EXPECT_EQ(back.slots[0].count, 3);
    EXPECT_FALSE(back.slots[1].count.has_value());
    EXPECT_FALSE(back.spare.has_value());
    EXPECT_EQ(back.rows, shelf.rows);

    // The spare's count is left out as well, so this also reads a nested record from part of its
    // members.
    auto withSpare = FromJson<Shelf>(R"({"spare":{"name":"c"}})");
    ASSERT_TRUE(withSpare.spare.has_value());
    EXPECT_EQ(withSpare.spare->name, "c");
}

struct ListWithDefaults {
    // Not empty on purpose: appending the entry read would give {1, 2, 3} instead of {3}.
    std::vector<int> list{1, 2};
    BW_JSON_FIELDS(list)
};

TEST(JsonGeneralTest, ReadingAListReplacesItsDefaultEntries) {
    EXPECT_EQ(FromJson<ListWithDefaults>(R"({"list":[3]})").list, std::vector<int>{3});
}

}  // namespace
