/*
 * Maps a block id to the atlas corners of its side, top and bottom tiles. A sparse list of entries
 * is expanded at compile time into a full 256-row table, which TilesOf indexes directly; a uint8_t
 * can't run past it.
 */
#include "world/BlockAtlas.h"

#include <array>

namespace atlas {
namespace {

// Rows count downward while v grows upward, so row 0 starts at 0.875: Tile(2, 5) is (0.25, 0.875 -
// 0.625) = (0.25, 0.25).
constexpr glm::vec2 Tile(int column, int row) { return {column * kTileSize, 0.875f - row * kTileSize}; }

struct TileEntry {
    uint8_t id;
    glm::vec2 side;
    glm::vec2 top;     // (-1, -1): same as the side
    glm::vec2 bottom;  // (-1, -1): same as the top
};

constexpr glm::vec2 kSame{-1.0f, -1.0f};

constexpr TileEntry kEntries[] = {
    {2, Tile(1, 0), Tile(2, 0), Tile(0, 0)},
    {3, Tile(3, 0), kSame, kSame},   {4, Tile(4, 0), kSame, kSame},   {5, Tile(5, 0), kSame, kSame},
    {6, Tile(6, 0), kSame, kSame},   {7, Tile(7, 0), kSame, kSame},
    {8, Tile(0, 1), kSame, kSame},   {9, Tile(1, 1), kSame, kSame},   {10, Tile(2, 1), kSame, kSame},
    {11, Tile(3, 1), kSame, kSame},  {12, Tile(4, 1), kSame, kSame},
    {13, Tile(6, 1), Tile(5, 1), Tile(5, 1)},
    {14, Tile(7, 1), kSame, kSame},
    {15, Tile(0, 2), kSame, kSame},  {16, Tile(1, 2), kSame, kSame},  {17, Tile(2, 2), kSame, kSame},
    {18, Tile(3, 2), kSame, kSame},  {19, Tile(4, 2), kSame, kSame},  {20, Tile(5, 2), kSame, kSame},
    {21, Tile(6, 2), Tile(0, 2), Tile(0, 2)},
    {22, Tile(7, 2), kSame, kSame},
    {23, Tile(0, 3), kSame, kSame},  {24, Tile(1, 3), kSame, kSame},  {25, Tile(2, 3), kSame, kSame},
    {26, Tile(3, 3), kSame, kSame},
    {27, Tile(5, 3), Tile(4, 3), Tile(4, 3)},
    {28, Tile(7, 3), kSame, kSame},
    {129, Tile(0, 4), kSame, kSame}, {130, Tile(1, 4), kSame, kSame}, {131, Tile(2, 4), kSame, kSame},
    {132, Tile(3, 4), kSame, kSame}, {133, Tile(4, 4), kSame, kSame}, {134, Tile(5, 4), kSame, kSame},
    {135, Tile(7, 4), kSame, kSame},
    {136, Tile(2, 5), kSame, kSame},
};

// Testing x is enough, because tile columns start at 0 and give no negative u.
constexpr bool IsSame(glm::vec2 v) { return v.x < 0.0f; }

constexpr std::array<BlockTiles, 256> BuildTable() {
    std::array<BlockTiles, 256> table{};
    // Ids without an entry, such as 0, 1 and 29..128, keep this tile.
    for (BlockTiles& t : table) t = {Tile(0, 0), Tile(0, 0), Tile(0, 0)};
    for (const TileEntry& e : kEntries) {
        // Top is resolved first because bottom may borrow it: id 3 ends with its side tile on all
        // faces, id 13 with Tile(5, 1) on both ends.
        glm::vec2 top = IsSame(e.top) ? e.side : e.top;
        glm::vec2 bottom = IsSame(e.bottom) ? top : e.bottom;
        table[e.id] = {e.side, top, bottom};
    }
    return table;
}

constexpr std::array<BlockTiles, 256> kTable = BuildTable();

}  // namespace

const BlockTiles& TilesOf(uint8_t id) { return kTable[id]; }

}  // namespace atlas
