#pragma once
// The plain form of the creatures' grid A*, as it was first written: the open list is a list
// scanned for the smallest f and for membership, g, f and cameFrom are hash maps keyed by cell,
// and the neighbours come from the direction table with its repeats. The benchmarks measure
// AStar against it, and the tests check that both give identical paths and expansions.
#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "world/BlockGrid.h"

namespace reference {

using Cell = glm::ivec3;

struct CellHash {
    std::size_t operator()(const Cell& c) const {
        std::size_t h = std::hash<int>()(c.x);
        h = h * 31 + std::hash<int>()(c.y);
        return h * 31 + std::hash<int>()(c.z);
    }
};

inline int GetGridValue(const BlockGrid& grid, int x, int y, int z) {
    if (x < 0 || y < 0 || z < 0 || x >= grid.width() || y >= grid.height() || z >= grid.width()) return 1;
    return grid.GetBlock(x, y, z);
}

inline bool CanStand(const BlockGrid& grid, Cell p) {
    const int below = GetGridValue(grid, p.x, p.y - 1, p.z);
    return GetGridValue(grid, p.x, p.y, p.z) == 0 && GetGridValue(grid, p.x, p.y + 1, p.z) == 0 && below != 0 &&
           below != 1;
}

inline const Cell kDirections[8] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1},
                                    {0, 1, 1}, {0, 1, -1}, {1, 1, 0}, {-1, 1, 0}};

inline std::vector<Cell> GetFrontNeighbors(const BlockGrid& grid, Cell current, Cell d) {
    std::vector<Cell> result;
    Cell straight = current + d;
    if (CanStand(grid, straight)) result.push_back(straight);
    Cell dropOne{current.x + d.x, current.y - 1, current.z + d.z};
    if (CanStand(grid, dropOne)) result.push_back(dropOne);
    Cell dropTwo{current.x + d.x, current.y - 2, current.z + d.z};
    if (CanStand(grid, dropTwo) && GetGridValue(grid, current.x + d.x, current.y, current.z + d.z) == 0)
        result.push_back(dropTwo);
    return result;
}

inline std::vector<Cell> GetNeighbors(const BlockGrid& grid, Cell current) {
    std::vector<Cell> result;
    for (Cell d : kDirections) {
        std::vector<Cell> front = GetFrontNeighbors(grid, current, d);
        result.insert(result.end(), front.begin(), front.end());
    }
    return result;
}

inline int Heuristic(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z); }

inline std::vector<Cell> ReconstructPath(const std::unordered_map<Cell, Cell, CellHash>& cameFrom, Cell current) {
    std::vector<Cell> path{current};
    for (auto it = cameFrom.find(current); it != cameFrom.end(); it = cameFrom.find(current)) {
        current = it->second;
        path.insert(path.begin(), current);
    }
    return path;
}

// `expanded`, when given, receives each cell taken from the open list.
inline std::optional<std::vector<Cell>> FindPath(const BlockGrid& grid, Cell start, Cell end, int maxNodes = 500,
                                                 std::vector<Cell>* expanded = nullptr) {
    if (!CanStand(grid, start) || !CanStand(grid, end)) return std::nullopt;
    std::vector<Cell> open{start};
    std::unordered_map<Cell, Cell, CellHash> cameFrom;
    std::unordered_map<Cell, int, CellHash> g{{start, 0}};
    std::unordered_map<Cell, int, CellHash> f{{start, Heuristic(start, end)}};
    int passes = 0;
    while (!open.empty()) {
        if (++passes == maxNodes + 1) return std::nullopt;
        std::size_t best = 0;
        for (std::size_t i = 1; i < open.size(); ++i)
            if (f[open[i]] < f[open[best]]) best = i;
        Cell current = open[best];
        if (expanded) expanded->push_back(current);
        if (current == end) return ReconstructPath(cameFrom, current);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
        for (Cell n : GetNeighbors(grid, current)) {
            const int dy = std::abs(n.y - current.y);
            const int t = g[current] + (dy == 0 ? 1 : dy + 1);
            auto known = g.find(n);
            if (known != g.end() && t >= known->second) continue;
            cameFrom[n] = current;
            g[n] = t;
            f[n] = t + Heuristic(n, end);
            if (std::find(open.begin(), open.end(), n) == open.end()) open.push_back(n);
        }
    }
    return std::nullopt;
}

}  // namespace reference
