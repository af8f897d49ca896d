#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

#include "../../bench/AStarPairs.h"
#include "../../bench/AStarReference.h"
#include "creatures/AStar.h"
#include "world/BlockGrid.h"
#include "world/BlockId.h"

namespace glm {
inline void PrintTo(const ivec3& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ", " << c.z << ")"; }
}  // namespace glm

namespace {

using Cell = AStar::Cell;
using Path = AStar::Path;

constexpr uint8_t kAir = 0, kDirt = blocks::Id(BlockId::Dirt), kGrass = blocks::Id(BlockId::Grass),
                  kStone = blocks::Id(BlockId::Stone), kPlant = blocks::Id(BlockId::Plant1);

// A grass floor filling y 0..floorTop; creatures stand at floorTop + 1.
struct FlatWorld {
    BlockGrid grid;
    int ground;

    FlatWorld(int width, int height, int floorTop) : grid(width, height), ground(floorTop + 1) {
        Fill({0, 0, 0}, {width - 1, floorTop, width - 1}, kGrass);
    }
    void Fill(Cell a, Cell b, uint8_t id) {
        for (int x = a.x; x <= b.x; ++x)
            for (int y = a.y; y <= b.y; ++y)
                for (int z = a.z; z <= b.z; ++z) grid.TrySetBlock(x, y, z, id);
    }
    void Set(Cell c, uint8_t id) { grid.TrySetBlock(c.x, c.y, c.z, id); }
    Cell At(int x, int z) const { return {x, ground, z}; }
};

// Both searches, with their expansion orders compared; returns the real one's result.
std::optional<Path> Search(const BlockGrid& grid, Cell start, Cell goal, int maxNodes = 500,
                           std::vector<Cell>* expanded = nullptr) {
    std::vector<Cell> order, expectedOrder;
    auto path = AStar::FindPath(grid, start, goal, maxNodes, &order);
    auto expected = reference::FindPath(grid, start, goal, maxNodes, &expectedOrder);
    EXPECT_EQ(path, expected);
    EXPECT_EQ(order, expectedOrder);
    if (expanded) *expanded = order;
    return path;
}

TEST(AStar, PositionConversionsTruncateTowardsZeroAndRoundTrip) {
    EXPECT_EQ(AStar::GetPosition({3.2f, 5.0f, 7.9f}), Cell(2, 4, 8));
    EXPECT_EQ(AStar::GetWorldPosition({2, 4, 8}), glm::vec3(2.5f, 5.0f, 7.5f));
    // Below one half, truncation gives 0 where flooring would give -1.
    EXPECT_EQ(AStar::GetPosition({0.2f, 0.3f, 0.1f}), Cell(0, 0, 1));
    for (Cell c : {Cell(0, 0, 0), Cell(5, 17, 3), Cell(255, 79, 255), Cell(1, 0, 1000)})
        EXPECT_EQ(AStar::GetPosition(AStar::GetWorldPosition(c)), c) << c.x << "," << c.y << "," << c.z;
}

TEST(AStar, StandabilityNeedsTwoFreeCellsOverABearingBlock) {
    FlatWorld w(8, 8, 2);
    const Cell c = w.At(3, 3);
    EXPECT_TRUE(AStar::CanStand(w.grid, c));
    w.Set(c - Cell(0, 1, 0), kDirt);
    EXPECT_FALSE(AStar::CanStand(w.grid, c)) << "dirt bears nobody";
    w.Set(c - Cell(0, 1, 0), kStone);
    w.Set(c + Cell(0, 1, 0), kPlant);
    EXPECT_FALSE(AStar::CanStand(w.grid, c)) << "a plant fills the head's cell";
    w.Set(c + Cell(0, 1, 0), kAir);
    w.Set(c, kPlant);
    EXPECT_FALSE(AStar::CanStand(w.grid, c)) << "a plant fills the feet's cell";
    EXPECT_TRUE(AStar::CanStand(w.grid, c + Cell(0, 1, 0))) << "a plant bears like any block but dirt";
}

TEST(AStar, BottomAndTopLayersAndTheOutsideAreNeverStandable) {
    BlockGrid open(6, 6);  // all air
    open.TrySetBlock(2, 4, 2, kStone);
    EXPECT_FALSE(AStar::CanStand(open, {2, 5, 2})) << "the cell above the top layer reads as solid";
    EXPECT_FALSE(AStar::CanStand(open, {3, 0, 3})) << "the cell below the bottom layer reads as dirt";
    EXPECT_EQ(AStar::GetGridValue(open, 2, 6, 2), 1);
    EXPECT_EQ(AStar::GetGridValue(open, -1, 3, 2), 1);
    EXPECT_EQ(AStar::GetGridValue(open, 2, 3, 6), 1);
    EXPECT_FALSE(AStar::CanStand(open, {-1, 3, 2}));
}

TEST(AStar, StartEqualToGoalIsAOneCellPath) {
    FlatWorld w(8, 8, 2);
    std::vector<Cell> expanded;
    auto path = Search(w.grid, w.At(4, 4), w.At(4, 4), 500, &expanded);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, Path{w.At(4, 4)});
    EXPECT_EQ(expanded.size(), 1u);
}

TEST(AStar, AnUnstandableStartOrGoalGivesNoneWithoutSearching) {
    FlatWorld w(12, 8, 2);
    const Cell good = w.At(2, 2), overDirt = w.At(8, 8), overAir = w.At(5, 5), buried = w.At(9, 3) - Cell(0, 1, 0),
               lowRoof = w.At(3, 9);
    w.Set(overDirt - Cell(0, 1, 0), kDirt);
    w.Fill(overAir - Cell(0, 3, 0), overAir - Cell(0, 1, 0), kAir);
    w.Set(lowRoof + Cell(0, 1, 0), kStone);
    for (Cell bad : {overDirt, overAir, buried, lowRoof}) {
        std::vector<Cell> expanded;
        EXPECT_FALSE(Search(w.grid, good, bad, 500, &expanded));
        EXPECT_TRUE(expanded.empty());
        EXPECT_FALSE(Search(w.grid, bad, good, 500, &expanded));
        EXPECT_TRUE(expanded.empty());
    }
}

// One move from the middle of a flat floor along +x, with the column in front shaped per case.
TEST(AStar, MovesAlongAnAxisClimbOneAndDropAtMostTwo) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint8_t>> frontColumn;  // (dy from the walker's feet, id)
        std::optional<int> reachedDy;                      // where along +x the walker ends up
    };
    const std::vector<Case> cases = {
        {"level", {}, 0},
        {"climb of one", {{0, kStone}}, 1},
        {"climb of two", {{0, kStone}, {1, kStone}}, std::nullopt},
        {"climb under a low roof", {{0, kStone}, {2, kStone}}, std::nullopt},
        {"drop of one", {{-1, kAir}}, -1},
        {"drop of two", {{-1, kAir}, {-2, kAir}}, -2},
        {"drop of two onto dirt", {{-1, kAir}, {-2, kAir}, {-3, kDirt}}, std::nullopt},
        {"drop of three", {{-1, kAir}, {-2, kAir}, {-3, kAir}}, std::nullopt},
        {"level onto dirt", {{-1, kDirt}}, std::nullopt},
        {"plant in the way", {{0, kPlant}, {1, kStone}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlatWorld w(9, 12, 5);
        const Cell from = w.At(4, 4);
        for (auto [dy, id] : c.frontColumn) w.Set(from + Cell(1, dy, 0), id);
        std::vector<Cell> reached;
        for (Cell n : AStar::GetNeighbors(w.grid, from))
            if (n.x == from.x + 1) reached.push_back(n);
        if (!c.reachedDy) {
            EXPECT_TRUE(reached.empty());
            continue;
        }
        EXPECT_EQ(reached, std::vector<Cell>{from + Cell(1, *c.reachedDy, 0)});
    }
}

TEST(AStar, ADropOfTwoIsRefusedWhenTheFrontCellAtTheWalkersLevelIsSolid) {
    // A ledge sticking out over a pit: the cell two down in front stands, but the walker would
    // have to pass through the ledge's block to get there.
    FlatWorld w(9, 12, 5);
    const Cell from = w.At(4, 4);
    w.Fill(from + Cell(1, -3, -1), from + Cell(1, -1, 1), kAir);
    w.Set(from + Cell(1, -3, 0), kStone);  // the pit's floor, two below
    w.Set(from + Cell(1, -1, 0), kAir);
    w.Set(from + Cell(1, 0, 0), kStone);  // the ledge at the walker's level
    w.Set(from + Cell(1, 1, 0), kStone);  // and no climb over it
    ASSERT_TRUE(AStar::CanStand(w.grid, from + Cell(1, -2, 0)));
    for (Cell n : AStar::GetNeighbors(w.grid, from)) EXPECT_NE(n.x, from.x + 1);
    // Clearing the ledge opens the drop.
    w.Set(from + Cell(1, 0, 0), kAir);
    w.Set(from + Cell(1, 1, 0), kAir);
    EXPECT_TRUE(Search(w.grid, from, from + Cell(1, -2, 0)));
}

TEST(AStar, NeighboursComeLevelsFirstThenClimbsInTheTablesOrder) {
    // Climbs on +z and -x, levels on the other two axes.
    FlatWorld w(9, 12, 5);
    const Cell from = w.At(4, 4);
    w.Set(from + Cell(0, 0, 1), kStone);
    w.Set(from + Cell(-1, 0, 0), kStone);
    auto n = AStar::GetNeighbors(w.grid, from);
    const std::vector<Cell> expected = {from + Cell(1, 0, 0), from + Cell(0, 0, -1), from + Cell(0, 1, 1),
                                        from + Cell(-1, 1, 0)};
    EXPECT_EQ(std::vector<Cell>(n.begin(), n.end()), expected);
    // The reference's list has the repeats of the drops; the distinct cells come in the same order.
    std::vector<Cell> firstSeen;
    for (Cell c : reference::GetNeighbors(w.grid, from))
        if (std::find(firstSeen.begin(), firstSeen.end(), c) == firstSeen.end()) firstSeen.push_back(c);
    EXPECT_EQ(firstSeen, expected);
}

TEST(AStar, AmongEqualEstimatesTheFirstAppendedIsExpandedFirst) {
    FlatWorld w(16, 8, 2);
    std::vector<Cell> expanded;
    // The goal lies as far along +x as along +z: the +x and +z neighbours tie at f = 6, and +x
    // was appended first; then the start's +z neighbour, older than the +x neighbour's, goes next.
    auto path = Search(w.grid, w.At(5, 5), w.At(8, 8), 500, &expanded);
    ASSERT_TRUE(path);
    ASSERT_GE(expanded.size(), 3u);
    EXPECT_EQ(expanded[0], w.At(5, 5));
    EXPECT_EQ(expanded[1], w.At(6, 5));
    EXPECT_EQ(expanded[2], w.At(5, 6));
    EXPECT_EQ(path->size(), 7u);
    EXPECT_EQ(path->front(), w.At(5, 5));
    EXPECT_EQ(path->back(), w.At(8, 8));
}

TEST(AStar, TheExpansionLimitCountsTheGoalTestAndRefusesRoutesThatExist) {
    // A wall with one gap at its far end: the route exists but the search fans out first.
    FlatWorld w(64, 8, 2);
    w.Fill({0, w.ground, 32}, {62, w.ground + 1, 32}, kStone);
    const Cell start = w.At(2, 20), goal = w.At(2, 44);
    std::vector<Cell> expanded;
    auto path = Search(w.grid, start, goal, 100000, &expanded);
    ASSERT_TRUE(path);
    const int needed = static_cast<int>(expanded.size());
    ASSERT_GT(needed, 500);
    EXPECT_FALSE(Search(w.grid, start, goal, 500));
    EXPECT_TRUE(Search(w.grid, start, goal, needed));
    EXPECT_FALSE(Search(w.grid, start, goal, needed - 1));
    EXPECT_FALSE(Search(w.grid, start, goal, 0));
    // Every step of the found route is a move to a neighbour.
    for (std::size_t i = 1; i < path->size(); ++i) {
        auto n = AStar::GetNeighbors(w.grid, (*path)[i - 1]);
        EXPECT_NE(std::find(n.begin(), n.end(), (*path)[i]), n.end());
    }
}

TEST(AStar, AnEnclosedGoalExhaustsTheOpenList) {
    FlatWorld w(16, 8, 2);
    const Cell goal = w.At(8, 8);
    w.Fill(goal + Cell(-1, 0, -1), goal + Cell(1, 2, 1), kStone);
    w.Set(goal, kAir);
    w.Set(goal + Cell(0, 1, 0), kAir);
    std::vector<Cell> expanded;
    EXPECT_FALSE(Search(w.grid, w.At(2, 2), goal, 100000, &expanded));
    EXPECT_FALSE(expanded.empty());
    EXPECT_LT(expanded.size(), 16u * 16u);
}

TEST(AStar, MatchesTheReferenceOnRandomPairsOverAGeneratedWorld) {
    const BlockGrid grid = astarbench::GeneratedWorld(64, 80, 4242);

    std::map<astarbench::Outcome, int> outcomes;
    int mismatches = 0;
    for (const astarbench::Pair& p : astarbench::RandomPairs(grid, 1500, 3)) {
        std::vector<Cell> order, expectedOrder;
        auto path = AStar::FindPath(grid, p.start, p.goal, 500, &order);
        auto expected = reference::FindPath(grid, p.start, p.goal, 500, &expectedOrder);
        mismatches += path != expected || order != expectedOrder;
        ++outcomes[astarbench::Classify(expected.has_value(), expectedOrder.size())];
    }
    EXPECT_EQ(mismatches, 0);
    // The pairs reach every way a search can end.
    for (auto o : {astarbench::Outcome::Found, astarbench::Outcome::Unstandable, astarbench::Outcome::Exhausted,
                   astarbench::Outcome::LimitBound})
        EXPECT_GT(outcomes[o], 10) << static_cast<int>(o);
}

}  // namespace
