#include "world/BlockFacts.h"

namespace blocks {
namespace {

using atlas::Tile;

// Highest id drawn as a cube; every id above is a crossed sprite.
constexpr int kLastCubeId = 128;
// Every id above this stands on another block: plants, sprites and the unused ids among them.
constexpr int kLastSupportingId = 28;

constexpr BlockSounds kStone{"stone", "dig_stone"}, kWood{"wood", "dig_wood"}, kGrass{"grass", "dig_grass"},
    kGravel{"gravel", "dig_gravel"}, kSand{"sand", "dig_sand"}, kCloth{"cloth", "dig_cloth"}, kSilent{};

constexpr BlockTiles Tiles(glm::vec2 all) { return {all, all, all}; }
constexpr BlockTiles Tiles(glm::vec2 side, glm::vec2 topAndBottom) { return {side, topAndBottom, topAndBottom}; }
constexpr BlockTiles Tiles(glm::vec2 side, glm::vec2 top, glm::vec2 bottom) { return {side, top, bottom}; }

enum Trait : unsigned {
    kPlaceable = 1,      // in the creative block inventory
    kCrumbs = 2,         // crumbs when broken
    kLeafy = 4,          // hides nothing behind it, except in the Fast mode
    kNotStandable = 8,   // creatures never stand on it
    kSprite = 16,        // crossed quads instead of a cube
    kBuilding = kPlaceable | kCrumbs,
};

struct Row {
    uint8_t id;
    std::string_view name;
    float seconds;  // base mining time
    BlockSounds sounds;
    BlockTiles tiles;
    unsigned traits;
};

// One row per id the game uses. Any other id 1..128 is an opaque cube with the default tile,
// any other id above a sprite, both silent.
constexpr Row kRows[] = {
    //  id  name        seconds  sounds   tiles                                    traits
    {1, "Dirt", 1.8f, kGravel, Tiles(Tile(0, 0)), kBuilding | kNotStandable},
    {2, "Grass", 2.2f, kGrass, Tiles(Tile(1, 0), Tile(2, 0), Tile(0, 0)), kBuilding},
    {3, "Stone", 5.0f, kStone, Tiles(Tile(3, 0)), kBuilding},
    {4, "Bedrock", 2.5f, kStone, Tiles(Tile(4, 0)), 0},
    {5, "Block5", 5.0f, kWood, Tiles(Tile(5, 0)), kBuilding},
    {6, "Sand", 2.5f, kSand, Tiles(Tile(6, 0)), kBuilding},
    {7, "Gravel", 6.0f, kGravel, Tiles(Tile(7, 0)), kBuilding},
    {8, "Ore1", 2.5f, kStone, Tiles(Tile(0, 1)), kBuilding},
    {9, "Ore2", 2.5f, kStone, Tiles(Tile(1, 1)), kBuilding},
    {10, "Ore3", 2.5f, kStone, Tiles(Tile(2, 1)), kBuilding},
    {11, "Ore4", 2.5f, kStone, Tiles(Tile(3, 1)), kBuilding},
    {12, "Ore5", 2.5f, kStone, Tiles(Tile(4, 1)), kBuilding},
    {13, "Log", 3.5f, kWood, Tiles(Tile(6, 1), Tile(5, 1)), kBuilding},
    {14, "Leaves", 1.5f, kGrass, Tiles(Tile(7, 1)), kBuilding | kLeafy},
    {15, "Block15", 3.5f, kStone, Tiles(Tile(0, 2)), kBuilding},
    {16, "Block16", 3.0f, kStone, Tiles(Tile(1, 2)), kBuilding},
    {17, "Block17", 2.8f, kWood, Tiles(Tile(2, 2)), kBuilding},
    {18, "Block18", 5.5f, kWood, Tiles(Tile(3, 2)), kBuilding},
    {19, "Block19", 15.0f, kCloth, Tiles(Tile(4, 2)), kBuilding},
    {20, "Block20", 3.2f, kStone, Tiles(Tile(5, 2)), kBuilding},
    {21, "Block21", 4.0f, kStone, Tiles(Tile(6, 2), Tile(0, 2)), kBuilding},
    {22, "Block22", 2.5f, kStone, Tiles(Tile(7, 2)), kBuilding},
    {23, "Block23", 7.0f, kCloth, Tiles(Tile(0, 3)), kBuilding},
    {24, "Block24", 7.0f, kCloth, Tiles(Tile(1, 3)), kBuilding},
    {25, "Block25", 6.5f, kCloth, Tiles(Tile(2, 3)), kBuilding},
    {26, "Block26", 7.5f, kStone, Tiles(Tile(3, 3)), kBuilding},
    {27, "Block27", 1.8f, kWood, Tiles(Tile(5, 3), Tile(4, 3)), kBuilding},
    {28, "Block28", 6.0f, kStone, Tiles(Tile(7, 3)), kBuilding},
    {29, "Plant1", 2.5f, kGrass, Tiles(atlas::kDefaultTile), kCrumbs},
    {30, "Plant2", 2.5f, kGrass, Tiles(atlas::kDefaultTile), 0},
    {31, "Plant3", 2.5f, kGrass, Tiles(atlas::kDefaultTile), 0},
    {129, "Sprite129", 2.5f, kGrass, Tiles(Tile(0, 4)), kSprite | kPlaceable},
    {130, "Sprite130", 2.5f, kGrass, Tiles(Tile(1, 4)), kSprite | kPlaceable},
    {131, "Sprite131", 2.5f, kGrass, Tiles(Tile(2, 4)), kSprite | kPlaceable},
    {132, "Sprite132", 2.5f, kGrass, Tiles(Tile(3, 4)), kSprite | kPlaceable},
    {133, "Sprite133", 2.5f, kGrass, Tiles(Tile(4, 4)), kSprite | kPlaceable},
    {134, "Sprite134", 2.5f, kGrass, Tiles(Tile(5, 4)), kSprite | kPlaceable},
    {135, "Sprite135", 2.5f, kGrass, Tiles(Tile(7, 4)), kSprite | kPlaceable},
    {136, "Sprite136", 2.5f, kGrass, Tiles(Tile(2, 5)), kSprite | kPlaceable},
};

// The catalogue item that stands for a block and what breaking it leaves: the survival game's
// design data, filled in with the catalogue.
struct ItemRow {
    uint8_t id;
    std::string_view itemName;
    std::string_view drop;
};
// Names match the catalogue in assets/config/items.json; a drop names a catalogue item too.
constexpr ItemRow kItems[] = {
    {1, "泥土", "泥土"},
    {2, "草方块", "泥土"},
    {3, "石头", "圆石"},
    {5, "木板", "木板"},
    {6, "沙子", "沙子"},
    {7, "沙砾", "沙砾"},
    {8, "煤矿石", "煤炭"},
    {9, "铁矿石", "铁锭"},
    {10, "金矿石", "金锭"},
    {11, "钻石矿石", "钻石"},
    {12, "红宝石矿石", "红宝石矿石"},
    {13, "木头", "木头"},
    {14, "树叶", "树叶"},
    {15, "圆石", "圆石"},
    {16, "砖块", "砖块"},
    {17, "白桦木板", "白桦木板"},
    {18, "深色木板", "深色木板"},
    {19, "白色羊毛", "白色羊毛"},
    {20, "石砖", "石砖"},
    {21, "熔炉", "熔炉"},
    {22, "苔石", "苔石"},
    {23, "红色羊毛", "红色羊毛"},
    {24, "蓝色羊毛", "蓝色羊毛"},
    {25, "黄色羊毛", "黄色羊毛"},
    {26, "黑曜石", "黑曜石"},
    {27, "木箱", "木箱"},
    {28, "灯", "灯"},
    {29, "野草", "野草"},
    {30, "野花", "野花"},
    {31, "蘑菇", "蘑菇"},
    {129, "红花", "红花"},
    {130, "黄花", "黄花"},
    {131, "草丛", "草丛"},
    {132, "树苗", "树苗"},
    {133, "红蘑菇", "红蘑菇"},
    {134, "棕蘑菇", "棕蘑菇"},
    {135, "蓝花", "蓝花"},
    {136, "枯灌木", "枯灌木"},
};

constexpr BlockFacts FactsOf(int id, const Row& row) {
    const bool sprite = row.traits & kSprite, leafy = row.traits & kLeafy;
    BlockFacts f;
    f.name = row.name;
    f.shape = sprite ? BlockShape::Sprite : BlockShape::Cube;
    f.seeThrough = {sprite, sprite || leafy, sprite || leafy};
    f.standable = !(row.traits & kNotStandable);
    f.needsSupport = id > kLastSupportingId;
    f.miningTime = row.seconds;
    f.sounds = row.sounds;
    f.tiles = row.tiles;
    f.placeable = row.traits & kPlaceable;
    f.crumbs = row.traits & kCrumbs;
    return f;
}

constexpr BlockFacts Air() {
    BlockFacts f;
    f.name = "Air";
    f.shape = BlockShape::None;
    f.seeThrough = {true, true, true};
    f.standable = false;
    f.miningTime = 0.8f;
    f.tiles = Tiles(atlas::kDefaultTile);
    return f;
}

constexpr std::array<BlockFacts, 256> BuildTable() {
    std::array<BlockFacts, 256> table{};
    table[0] = Air();
    for (int id = 1; id < 256; ++id) {
        const unsigned shape = id > kLastCubeId ? kSprite : 0u;
        table[id] = FactsOf(id, {static_cast<uint8_t>(id), "", kDefaultMiningTime, kSilent, Tiles(atlas::kDefaultTile), shape});
    }
    for (const Row& row : kRows) table[row.id] = FactsOf(row.id, row);
    for (const ItemRow& item : kItems) table[item.id].itemName = item.itemName, table[item.id].drop = item.drop;
    return table;
}

constexpr std::array<BlockFacts, 256> kTable = BuildTable();

}  // namespace

const BlockFacts& Facts(uint8_t id) { return kTable[id]; }

std::span<const BlockFacts, 256> AllFacts() { return kTable; }

float MiningTime(int id) { return id >= 0 && id < 256 ? kTable[static_cast<size_t>(id)].miningTime : kDefaultMiningTime; }

}  // namespace blocks
