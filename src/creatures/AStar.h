#pragma once
// Grid path finding for creatures: A* over the live block grid, bounded by a number of
// expanded cells, and the conversions between scene positions and cells.
//
// The search behaves exactly as the plain open-list form (bench/AStarReference.h): among open
// cells of equal estimate the one appended first is expanded first, a cell taken from the open
// list goes back to its end when a cheaper way to it turns up, and every pass, the goal test
// included, counts against the limit. It keeps the open list as a binary heap keyed by
// (estimate, append order) and the per-cell state in a flat table reset by a stamp.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

class BlockGrid;

class AStar {
public:
    using Cell = glm::ivec3;
    using Path = std::vector<Cell>;

    static constexpr int kDefaultMaxNodes = 500;

    // The cells one move can reach, in the order the search takes them.
    struct Neighbors {
        std::array<Cell, 8> cells;
        std::size_t count = 0;
        const Cell* begin() const { return cells.data(); }
        const Cell* end() const { return cells.data() + count; }
        std::size_t size() const { return count; }
        void push_back(Cell c) { cells[count++] = c; }
    };

    // The current world's grid, or null when there is none.
    static const BlockGrid* grid();

    // The stored id, or 1 for any cell outside the grid (above it too).
    static int GetGridValue(const BlockGrid& grid, int x, int y, int z);
    // The cell and the one above are air and the cell below bears a creature.
    static bool CanStand(const BlockGrid& grid, Cell pos);
    // Each cell one move reaches: along each axis straight on, a drop of one, a drop of two past a
    // clear front cell, or a climb of one; never a drop of three or a climb of two. In the order of
    // first appearance in the direction table's lists (levels x+, x-, z+, z-, then climbs z+, z-,
    // x+, x-), without the table's repeats, which can never improve a cell.
    static Neighbors GetNeighbors(const BlockGrid& grid, Cell current);
    static int Heuristic(Cell a, Cell b);

    // The route from start to end, both included, on the current world's grid.
    static std::optional<Path> FindPath(Cell start, Cell end, int maxNodes = kDefaultMaxNodes);
    // The same on a given grid; `expanded`, when given, receives each cell taken from the open list.
    static std::optional<Path> FindPath(const BlockGrid& grid, Cell start, Cell end, int maxNodes = kDefaultMaxNodes,
                                        std::vector<Cell>* expanded = nullptr);

    static Cell GetPosition(glm::vec3 wPos);
    static glm::vec3 GetWorldPosition(Cell worldPos);
};
