#pragma once
// Where each block id finds its pictures in the 8 x 8 texture atlas.
#include <cstdint>

#include <glm/vec2.hpp>

// Lower-left corners (u, v) of a block's tiles: sides, top and bottom.
struct BlockTiles {
    glm::vec2 side;
    glm::vec2 top;
    glm::vec2 bottom;
};

namespace atlas {

inline constexpr float kTileSize = 0.125f;

// The tiles of an id; ids without their own entry use the default tile (0, 0.875). The
// entries of all 256 ids lie in one table in id order, starting at TilesOf(0).
const BlockTiles& TilesOf(uint8_t id);

}  // namespace atlas
