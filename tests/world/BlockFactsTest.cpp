/*
 * Checks the block table against a second statement of its rules, then checks its names and its
 * sounds. Expected gives shape, flags, mining time and tiles as plain functions of an id, and the
 * first test compares them with the table for ids 0 to 255. The other tests read the table itself:
 * names must be unique and present just for the ids in use, and sound names must lead to clips
 * that load, so the generated sounds have to exist before the run. A deliberate change to a
 * compared fact has to be made in Expected as well.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/audio/AudioClip.h"
#include "world/BlockFacts.h"
#include "world/BlockId.h"

namespace {

using atlas::Tile;

std::string Where(int id) { return "id " + std::to_string(id); }

// The facts as the game had them before they were gathered into one table, written out
// again in the plainest way.
struct Expected {
    static BlockShape Shape(int id) { return id == 0 ? BlockShape::None : id <= 128 ? BlockShape::Cube : BlockShape::Sprite; }
    // Only id 14, the leaves, depends on the mode: Fast treats it as solid, while the other modes
    // see through its holes. Air and the sprites above 128 are see-through in each mode.
    static bool SeeThrough(int id, GraphicsMode mode) {
        if (mode == GraphicsMode::Fast) return id == 0 || id > 128;
        return id == 0 || id == 14 || id > 128;
    }
    static bool Standable(int id) { return id != 0 && id != 1; }
    // The limit is 28, not 128, so ids 29 to 128 need support even though their shape is a cube.
    static bool NeedsSupport(int id) { return id > 28; }
    // Id 29 still crumbles, although it is not placeable.
    static bool Crumbs(int id) { return id != 0 && id != 4 && id < 30; }
    // Both ranges are inclusive. Id 4 is the one gap in them, and it does not crumble either.
    static bool Placeable(int id) { return (id >= 1 && id <= 28 && id != 4) || (id >= 129 && id <= 136); }
    static float MiningTime(int id) {
        static const std::map<int, float> times = {
            {0, 0.8f},  {1, 1.8f},  {2, 2.2f},  {3, 5},     {5, 5},    {6, 2.5f},  {7, 6},  {13, 3.5f},
            {14, 1.5f}, {15, 3.5f}, {16, 3},    {17, 2.8f}, {18, 5.5f}, {19, 15},  {20, 3.2f}, {21, 4},
            {23, 7},    {24, 7},    {25, 6.5f}, {26, 7.5f}, {27, 1.8f}, {28, 6}};
        // Ids without an entry, such as 4, 8 to 12, 22 and all above 28, take the default of 2.5.
        auto it = times.find(id);
        return it == times.end() ? 2.5f : it->second;
    }
    // Side, top and bottom tile as (column, row from the top); top and bottom default to the side.
    static BlockTiles Tiles(int id) {
        struct Entry {
            glm::ivec2 side, top, bottom;
        };
        // The lambda runs once, on the first call, and the map is kept for the other ids.
        static const std::map<int, Entry> entries = [] {
            std::map<int, Entry> e;
            auto same = [&](int id, glm::ivec2 t) { e[id] = {t, t, t}; };
            e[2] = {{1, 0}, {2, 0}, {0, 0}};
            for (int id = 3; id <= 7; ++id) same(id, {id, 0});
            // Ids run along a row from the column left after the subtraction: id 10 gives column 2
            // of row 1.
            for (int id = 8; id <= 12; ++id) same(id, {id - 8, 1});
            e[13] = {{6, 1}, {5, 1}, {5, 1}};
            same(14, {7, 1});
            for (int id = 15; id <= 20; ++id) same(id, {id - 15, 2});
            e[21] = {{6, 2}, {0, 2}, {0, 2}};
            same(22, {7, 2});
            for (int id = 23; id <= 26; ++id) same(id, {id - 23, 3});
            e[27] = {{5, 3}, {4, 3}, {4, 3}};
            same(28, {7, 3});
            for (int id = 129; id <= 134; ++id) same(id, {id - 129, 4});
            same(135, {7, 4});
            same(136, {2, 5});
            return e;
        }();
        auto it = entries.find(id);
        // Ids without an entry, among them 0 and 1, get the tile at column 0 of the top row on all
        // faces.
        Entry t = it == entries.end() ? Entry{{0, 0}, {0, 0}, {0, 0}} : it->second;
        return {Tile(t.side.x, t.side.y), Tile(t.top.x, t.top.y), Tile(t.bottom.x, t.bottom.y)};
    }
};

TEST(BlockFactsTest, EveryIdAgreesWithTheRulesTheGameHadBefore) {
    for (int id = 0; id < 256; ++id) {
        SCOPED_TRACE(Where(id));
        const BlockFacts& f = blocks::Facts(static_cast<uint8_t>(id));
        EXPECT_EQ(f.shape, Expected::Shape(id));
        for (GraphicsMode mode : {GraphicsMode::Fast, GraphicsMode::Fancy, GraphicsMode::Insane})
            EXPECT_EQ(f.SeeThrough(mode), Expected::SeeThrough(id, mode)) << "mode " << static_cast<int>(mode);
        EXPECT_EQ(f.standable, Expected::Standable(id));
        EXPECT_EQ(f.needsSupport, Expected::NeedsSupport(id));
        EXPECT_EQ(f.crumbs, Expected::Crumbs(id));
        EXPECT_EQ(f.placeable, Expected::Placeable(id));
        EXPECT_FLOAT_EQ(f.miningTime, Expected::MiningTime(id));
        // The lookup by int is a separate way in and has to agree with the table's field.
        EXPECT_FLOAT_EQ(blocks::MiningTime(id), Expected::MiningTime(id));
        const BlockTiles want = Expected::Tiles(id);
        EXPECT_EQ(f.tiles.side, want.side);
        EXPECT_EQ(f.tiles.top, want.top);
        EXPECT_EQ(f.tiles.bottom, want.bottom);
        // Addresses are compared, not values: Facts has to return a reference into the AllFacts
        // table at the index of the id, not a copy.
        EXPECT_EQ(&f, &blocks::AllFacts()[static_cast<size_t>(id)]);
    }
    // MiningTime takes an int, so it can be given ids that no table entry has, and it answers them
    // with the default. Facts takes a uint8_t and cannot be asked for them.
    for (int id : {-1, 256, 1000}) EXPECT_FLOAT_EQ(blocks::MiningTime(id), 2.5f) << Where(id);
}

TEST(BlockFactsTest, NamesAreTheBlockIdMembersAndUnique) {
    const std::map<BlockId, std::string_view> some = {{BlockId::Air, "Air"},       {BlockId::Dirt, "Dirt"},
                                                      {BlockId::Leaves, "Leaves"}, {BlockId::Block28, "Block28"},
                                                      {BlockId::Plant3, "Plant3"}, {BlockId::Sprite136, "Sprite136"}};
    for (auto [id, name] : some) EXPECT_EQ(blocks::Facts(blocks::Id(id)).name, name);
    std::set<std::string_view> names;
    for (int id = 0; id < 256; ++id) {
        std::string_view name = blocks::Facts(static_cast<uint8_t>(id)).name;
        // Named ids are 0 to 31 and 129 to 136, 40 in all. An id outside these must have an empty
        // name, so a new block needs this condition widened.
        const bool used = id <= 31 || (id >= 129 && id <= 136);
        EXPECT_EQ(name.empty(), !used) << Where(id);
        if (!name.empty()) {
            // The second part of the insert's result is false when the name was already in the
            // set.
            EXPECT_TRUE(names.insert(name).second) << "repeated name " << name;
        }
    }
}

// Every sound a block names must exist, in all four variants, for placing and for breaking.
TEST(BlockFactsTest, EveryBlockAPlayerTouchesSoundsWithGeneratedClips) {
    std::set<std::string_view> stems;
    for (const BlockFacts& f : blocks::AllFacts()) {
        // A placeable block must have both sounds. Others may be silent and are skipped by the
        // next check.
        if (f.placeable) {
            EXPECT_FALSE(f.sounds.place.empty() || f.sounds.dig.empty()) << f.name;
        }
        if (f.sounds.place.empty()) continue;
        // The dig sound follows from the place sound: "wood" requires "dig_wood".
        EXPECT_EQ(f.sounds.dig, "dig_" + std::string(f.sounds.place)) << f.name;
        stems.insert(f.sounds.place);
        stems.insert(f.sounds.dig);
    }
    for (std::string_view stem : stems)
        for (int n = 1; n <= 4; ++n) {
            std::string path = "sounds/" + std::string(stem) + std::to_string(n);
            EXPECT_TRUE(engine::AudioClip::Load(path)) << path;
        }
    EXPECT_EQ(blocks::Facts(blocks::Id(BlockId::Log)).sounds.place, "wood");
    EXPECT_EQ(blocks::Facts(blocks::Id(BlockId::Sand)).sounds.dig, "dig_sand");
    EXPECT_TRUE(blocks::Facts(blocks::Id(BlockId::Air)).sounds.place.empty());
}

}  // namespace
