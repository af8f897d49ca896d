#pragma once
// Where a player stands on open level ground: the nearest grass column to `from` (within 24
// cells) whose 5 x 5 neighbourhood has the same top height, so that creatures can reach it.
#include <optional>

#include <glm/glm.hpp>

#include "creatures/AStar.h"
#include "world/BlockGrid.h"
#include "world/BlockId.h"

namespace scenetest {

inline std::optional<glm::vec3> OpenGroundNear(const BlockGrid& grid, glm::vec3 from) {
    const glm::ivec3 c = AStar::GetPosition(from);
    for (int r = 0; r < 24; ++r)
        for (int x = c.x - r; x <= c.x + r; ++x)
            for (int z = c.z - r; z <= c.z + r; ++z) {
                const int top = grid.TopSolidY(x, z);
                bool level = grid.GetBlock(x, top, z) == blocks::Id(BlockId::Grass);
                for (int dx = -2; dx <= 2 && level; ++dx)
                    for (int dz = -2; dz <= 2 && level; ++dz) level = grid.TopSolidY(x + dx, z + dz) == top;
                if (level) return glm::vec3(x + 0.5f, top + 2.0f, z - 0.5f);  // the body's centre a little above
            }
    return std::nullopt;
}

}  // namespace scenetest
