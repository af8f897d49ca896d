#pragma once
// Block ids: one byte per grid cell; 0 is air. What each id is lies in world/BlockFacts.h.
#include <cstdint>

enum class BlockId : uint8_t {
    Air = 0,
    Dirt = 1,
    Grass = 2,
    Stone = 3,
    Bedrock = 4,
    Block5 = 5,
    Sand = 6,
    Gravel = 7,
    Ore1 = 8,
    Ore2 = 9,
    Ore3 = 10,
    Ore4 = 11,
    Ore5 = 12,
    Log = 13,
    Leaves = 14,
    Block15 = 15,
    Block16 = 16,
    Block17 = 17,
    Block18 = 18,
    Block19 = 19,
    Block20 = 20,
    Block21 = 21,
    Block22 = 22,
    Block23 = 23,
    Block24 = 24,
    Block25 = 25,
    Block26 = 26,
    Block27 = 27,
    Block28 = 28,
    Plant1 = 29,
    Plant2 = 30,
    Plant3 = 31,
    Sprite129 = 129,
    Sprite130 = 130,
    Sprite131 = 131,
    Sprite132 = 132,
    Sprite133 = 133,
    Sprite134 = 134,
    Sprite135 = 135,
    Sprite136 = 136,
};

namespace blocks {

// The raw byte of an id, for writing into the grid.
constexpr uint8_t Id(BlockId id) { return static_cast<uint8_t>(id); }

}  // namespace blocks
