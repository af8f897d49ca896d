#pragma once
// Tiles of the 8 x 8 block texture atlas. Which block uses which tile is a block fact
// (world/BlockFacts.h).
#include <glm/vec2.hpp>

// Lower-left corners (u, v) of a block's tiles: sides, top and bottom.
struct BlockTiles {
    glm::vec2 side;
    glm::vec2 top;
    glm::vec2 bottom;
};

namespace atlas {

inline constexpr float kTileSize = 0.125f;

// The tile in a column (from the left) and a row (from the top).
constexpr glm::vec2 Tile(int column, int row) { return {column * kTileSize, 0.875f - row * kTileSize}; }

// The tile every id without pictures of its own uses.
inline constexpr glm::vec2 kDefaultTile = Tile(0, 0);

}  // namespace atlas
