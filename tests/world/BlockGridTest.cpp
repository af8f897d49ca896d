/*
 * Checks how a grid answers reads, writes and visibility questions, above all at its edges. One
 * rule runs through the tests: outside the grid the sides and the space below read as id 1, while
 * the space above reads as air. GetBlock is tested first and then serves as the reference for
 * ReadRow, and the same rule decides the expected results for obscured cells and invisible chunks.
 * The fixture gives each test a fresh grid of air, which it fills through TrySetBlock.
 */
#include <gtest/gtest.h>

#include "world/BlockGrid.h"
#include "world/BlockId.h"

namespace {

// kW is the extent in x and z, kH in y. They differ, so code that mixes up the height with a side
// gives wrong answers here.
constexpr int kW = 32, kH = 48;

class BlockGridTest : public ::testing::Test {
protected:
    BlockGrid grid{kW, kH};
    // The upper corner is excluded: 4 to 7 fills cells 4, 5 and 6.
    void Fill(int x0, int y0, int z0, int x1, int y1, int z1, BlockId id) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                for (int z = z0; z < z1; ++z) grid.TrySetBlock(x, y, z, blocks::Id(id));
    }
};

struct ReadCase {
    int x, y, z;
    uint8_t expected;
};

TEST_F(BlockGridTest, GetBlockFollowsTheBoundaryRules) {
    grid.TrySetBlock(5, 5, 5, blocks::Id(BlockId::Stone));
    grid.TrySetBlock(kW - 1, kH - 1, kW - 1, blocks::Id(BlockId::Log));
    // Where two rules meet, the sides win over the sky: (-1, kH, 5) reads 1, while (5, kH, 5)
    // reads 0.
    const ReadCase cases[] = {
        {-1, 5, 5, 1},  {5, -1, 5, 1},         {5, 5, -1, 1},        {kW, 5, 5, 1}, {5, 5, kW, 1},
        {5, kH, 5, 0},  {-1, kH, 5, 1},        {kW, kH, kW, 1},      {5, 5, 5, 3},  {6, 5, 5, 0},
        {kW - 1, kH - 1, kW - 1, 13}, {5, kH + 100, 5, 0}, {-100000, -100000, -100000, 1},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(grid.GetBlock(c.x, c.y, c.z), c.expected) << c.x << "," << c.y << "," << c.z;
}

TEST_F(BlockGridTest, TrySetBlockIgnoresCellsOutsideTheGrid) {
    // A separate copy to compare with, so a write that wrapped round into some other cell would be
    // noticed as well.
    BlockGrid before = grid;
    for (auto [x, y, z] : {std::tuple{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {kW, 0, 0}, {0, kH, 0}, {0, 0, kW}})
        grid.TrySetBlock(x, y, z, blocks::Id(BlockId::Stone));
    EXPECT_TRUE(grid == before);
    // The last valid indices are still written, so the limits are not one too tight.
    grid.TrySetBlock(0, kH - 1, kW - 1, 7);
    EXPECT_EQ(grid.GetBlock(0, kH - 1, kW - 1), 7);
}

TEST_F(BlockGridTest, ObscuredNeedsAllSixNeighboursSolid) {
    // Fills a 3 x 3 x 3 cube, of which only the middle cell (5, 5, 5) has solid on all six sides.
    // The neighbour of (4, 5, 5) at x = 3 is air.
    Fill(4, 4, 4, 7, 7, 7, BlockId::Stone);
    EXPECT_TRUE(grid.BlockIsObscured(5, 5, 5));
    EXPECT_FALSE(grid.BlockIsObscured(4, 5, 5));
    grid.TrySetBlock(5, 6, 5, 0);
    EXPECT_FALSE(grid.BlockIsObscured(5, 5, 5));
    // The sides and floor read as solid, the sky as air.
    Fill(0, 0, 0, 2, 2, 2, BlockId::Stone);
    EXPECT_TRUE(grid.BlockIsObscured(0, 0, 0));
    // The same corner at the top: the cell above it is outside the grid and reads as air, so it is
    // exposed.
    Fill(0, kH - 2, 0, 2, kH, 2, BlockId::Stone);
    EXPECT_FALSE(grid.BlockIsObscured(0, kH - 1, 0));
}

TEST_F(BlockGridTest, ShadedWhenAnythingStandsAbove) {
    grid.TrySetBlock(3, 20, 3, blocks::Id(BlockId::Leaves));
    EXPECT_TRUE(grid.BlockIsShadedAt(3, 0, 3));
    EXPECT_TRUE(grid.BlockIsShadedAt(3, 19, 3));
    // Only cells strictly above count, so the block at y = 20 does not shade its own cell.
    EXPECT_FALSE(grid.BlockIsShadedAt(3, 20, 3));
    EXPECT_FALSE(grid.BlockIsShadedAt(3, 21, 3));
    EXPECT_FALSE(grid.BlockIsShadedAt(4, 0, 3));
    // Cells outside the grid are not shaded, even though most of them read as solid.
    for (auto [x, y, z] : {std::tuple{-1, 0, 3}, {3, -1, 3}, {3, 0, -1}, {kW, 0, 3}, {3, kH, 3}, {3, 0, kW}})
        EXPECT_FALSE(grid.BlockIsShadedAt(x, y, z)) << x << "," << y << "," << z;
    EXPECT_EQ(grid.TopSolidY(3, 3), 20);
    // A column without blocks gives -1, one below the lowest cell.
    EXPECT_EQ(grid.TopSolidY(4, 3), -1);
}

TEST_F(BlockGridTest, ReadRowAppliesTheBoundaryRulesCellByCell) {
    for (int x = 0; x < kW; ++x)
        for (int z = 0; z < kW; ++z) grid.TrySetBlock(x, kH - 1, z, static_cast<uint8_t>(2 + (x + z) % 7));
    uint8_t row[64];
    for (int x : {-1, 0, 5, kW - 1, kW})
        for (int y : {-1, 0, kH - 1, kH, kH + 3})
            for (int z : {-20, -1, 0, 3, kW - 5, kW, kW + 2})
                for (int count : {1, 5, 18, 40}) {
                    grid.ReadRow(x, y, z, count, row);
                    for (int i = 0; i < count; ++i)
                        ASSERT_EQ(row[i], grid.GetBlock(x, y, z + i)) << x << "," << y << "," << z << "+" << i;
                }
}

TEST_F(BlockGridTest, InvisibleChunkCases) {
    constexpr int kChunk = 16;
    EXPECT_TRUE(grid.InvisibleChunk(0, 0, 0, kChunk)) << "all air";
    // Everything below y = 32 solid: the lower chunks are buried, the upper ones see the sky.
    Fill(0, 0, 0, kW, 32, kW, BlockId::Stone);
    // The first three arguments count chunks, not cells. This chunk borders on the outside at x =
    // -1, y = -1 and z = -1, which reads as solid and so does not expose it.
    EXPECT_TRUE(grid.InvisibleChunk(0, 0, 0, kChunk)) << "solid and surrounded by solid";
    EXPECT_TRUE(grid.InvisibleChunk(1, 0, 1, kChunk));
    EXPECT_FALSE(grid.InvisibleChunk(0, 1, 0, kChunk)) << "its top layer faces the air above";
    // Solid cells lie next to this chunk, but it has none of its own to show.
    EXPECT_TRUE(grid.InvisibleChunk(0, 2, 0, kChunk)) << "air over solid";
    // One air cell anywhere in a buried chunk's neighbourhood exposes the cell next to it.
    for (auto [x, y, z] : {std::tuple{0, 0, 0}, {15, 15, 15}, {16, 5, 5}, {5, 16, 5}, {5, 5, 16}, {7, 3, 9}}) {
        BlockGrid copy = grid;
        copy.TrySetBlock(x, y, z, 0);
        EXPECT_FALSE(copy.InvisibleChunk(0, 0, 0, kChunk)) << x << "," << y << "," << z;
    }
    // A single solid cell next to air.
    BlockGrid lone(kW, kH);
    // Divided by 16, the cell (20, 40, 9) falls in chunk (1, 2, 0). The chunk next to it in z has
    // only air and stays invisible.
    lone.TrySetBlock(20, 40, 9, blocks::Id(BlockId::Dirt));
    EXPECT_FALSE(lone.InvisibleChunk(1, 2, 0, kChunk));
    EXPECT_TRUE(lone.InvisibleChunk(1, 2, 1, kChunk));
}

TEST_F(BlockGridTest, InvisibleChunkWorksForChunkSizesThatAreNotSixteen) {
    BlockGrid small(30, 30);
    small.TrySetBlock(29, 4, 28, 1);  // last cell of chunk (2, 0, 2) at size 10; air around it
    EXPECT_FALSE(small.InvisibleChunk(2, 0, 2, 10));
    EXPECT_TRUE(small.InvisibleChunk(2, 0, 1, 10));
    EXPECT_TRUE(small.InvisibleChunk(1, 0, 2, 10));
}

TEST(BlockGridCells, RefusesAMapThatIsNotSquare) {
    // The arguments are the sizes in x, y and z. With x = 4 and z = 5 the map is refused by
    // leaving the grid empty.
    BlockGrid ragged(BlockGrid::Cells(4, 3, 5));
    EXPECT_TRUE(ragged.empty());
    EXPECT_EQ(ragged.GetBlock(1, 1, 1), 1) << "an empty grid reads solid on its sides";
    // The fourth argument is the id that the cells start with, read back below from the far
    // corner.
    BlockGrid ok(BlockGrid::Cells(4, 3, 4, 2));
    EXPECT_EQ(ok.width(), 4);
    EXPECT_EQ(ok.height(), 3);
    EXPECT_EQ(ok.GetBlock(3, 2, 3), 2);
}

}  // namespace
