#pragma once
// Random start and goal cells for the path-finding comparisons, as a creature would ask for
// them: a start on the ground and a goal up to 20 cells away, mostly on the ground of its
// column, sometimes at any height (where it rarely stands).
#include <random>
#include <vector>

#include <glm/vec3.hpp>

#include "AStarReference.h"
#include "world/BlockGrid.h"
#include "world/TerrainGenerator.h"

namespace astarbench {

// A world of width x height x width cells after every generation pass.
inline BlockGrid GeneratedWorld(int width, int height, int seed) {
    BlockGrid grid(width, height);
    TerrainGenerator gen(grid, seed, 0);
    gen.GenerateAll();
    return grid;
}

struct Pair {
    glm::ivec3 start, goal;
};

enum class Outcome { Found, Unstandable, Exhausted, LimitBound };

// How a search with the limit of 500 ended, from its result and its expansions.
inline Outcome Classify(bool found, std::size_t expansions) {
    if (found) return Outcome::Found;
    if (expansions == 0) return Outcome::Unstandable;
    return expansions == 500 ? Outcome::LimitBound : Outcome::Exhausted;
}

// How the reference search ends for the pair.
inline Outcome Classify(const BlockGrid& grid, const Pair& p) {
    std::vector<glm::ivec3> expanded;
    const bool found = reference::FindPath(grid, p.start, p.goal, 500, &expanded).has_value();
    return Classify(found, expanded.size());
}

// A standable cell of column (x, z), chosen at random, or y = -1 when it has none.
inline glm::ivec3 GroundCell(const BlockGrid& grid, int x, int z, std::mt19937& rng) {
    std::vector<int> ys;
    for (int y = 1; y < grid.height() - 1; ++y)
        if (reference::CanStand(grid, {x, y, z})) ys.push_back(y);
    if (ys.empty()) return {x, -1, z};
    return {x, ys[std::uniform_int_distribution<std::size_t>(0, ys.size() - 1)(rng)], z};
}

inline std::vector<Pair> RandomPairs(const BlockGrid& grid, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> column(1, grid.width() - 2), offset(-20, 20), chance(0, 9),
        height(0, grid.height() - 1);
    std::vector<Pair> pairs;
    while (static_cast<int>(pairs.size()) < count) {
        glm::ivec3 start = GroundCell(grid, column(rng), column(rng), rng);
        if (start.y < 0) continue;
        int gx = start.x + offset(rng), gz = start.z + offset(rng);
        glm::ivec3 goal = chance(rng) < 8 ? GroundCell(grid, gx, gz, rng) : glm::ivec3(gx, height(rng), gz);
        if (goal.y < 0) goal.y = height(rng);
        pairs.push_back({start, goal});
    }
    return pairs;
}

}  // namespace astarbench
