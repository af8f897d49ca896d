#pragma once
// The 16 x 16 pictures of the block faces: terrain, ores, wood, leaves, the building blocks
// and the plants. Texels of leaves' holes have alpha 0.3 (opaque in the fast graphics mode,
// cut out in the others); plants are cut out with alpha 0.
#include <cstdint>

#include "Canvas.h"

namespace assetgen {

enum class Face { Side, Top, Bottom };

inline constexpr int kTile = 16;

// False for ids that use the default tile.
bool HasArt(uint8_t id);
Canvas PaintTile(uint8_t id, Face face);

}  // namespace assetgen
