#pragma once
// What every block id is, in one table: how it is drawn, what it hides, whether creatures
// stand on it, what it needs under it, how long it takes to mine, what it sounds like, where
// its pictures are, and what a player may do with it. Every part of the game reads block
// facts here; hot loops derive their own small lookup arrays from it once.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "world/BlockAtlas.h"
#include "world/GraphicsMode.h"

enum class BlockShape : uint8_t {
    None,    // air: never meshed, never collides
    Cube,    // six culled faces, with collision geometry
    Sprite,  // two crossed double-sided quads, no collision geometry
};

// Sound name stems; the sound manager appends a variant digit 1..4.
struct BlockSounds {
    std::string_view place;
    std::string_view dig;  // when the block breaks
};

struct BlockFacts {
    std::string_view name;  // name key: the BlockId member, empty for ids the game never uses
    BlockShape shape = BlockShape::Cube;
    std::array<bool, 3> seeThrough{};  // by GraphicsMode: does it let the faces behind it show
    bool standable = true;             // a creature may stand on top of it
    bool needsSupport = false;         // lost with the block under it; the reticule marks its own cell
    float miningTime = 2.5f;           // base seconds to break by hand
    BlockSounds sounds;
    BlockTiles tiles;
    bool placeable = false;  // offered by the creative block inventory
    bool crumbs = false;     // breaking it shows crumbs (particle texture id - 1)
    std::string_view itemName;  // the catalogue item that stands for it; empty: none yet
    std::string_view drop;      // the item a break leaves; empty: none

    bool SeeThrough(GraphicsMode mode) const { return seeThrough[static_cast<size_t>(mode)]; }
    bool IsCube() const { return shape == BlockShape::Cube; }
    bool IsSprite() const { return shape == BlockShape::Sprite; }
};

namespace blocks {

// Base seconds for an id that the table does not know (-1: nothing aimed at yet).
inline constexpr float kDefaultMiningTime = 2.5f;

// The row of one id; every id 0..255 has one.
const BlockFacts& Facts(uint8_t id);
// All rows in id order.
std::span<const BlockFacts, 256> AllFacts();

// The mining time of any int id, the unknown ones included.
float MiningTime(int id);

}  // namespace blocks
