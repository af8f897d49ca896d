/*
 * Tests the terrain generator's passes in the order terrain, ores, caves, vegetation, each of
 * which works on the grid the one before has left. The first tests compare the grid with a plain
 * reference for several seeds, thread counts and kernel sets. The GeneratedWorld tests keep a copy
 * of one world after each pass and check rules on the differences between copies, while the
 * TreeShape tests plant in hand-made grids. Vegetation draws from the global Random, so it has to
 * be seeded right before Plant for a repeatable result.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "../../bench/WorldReference.h"
#include "engine/core/Random.h"
#include "world/BlockGrid.h"
#include "world/BlockId.h"
#include "world/TerrainGenerator.h"
#include "world/TerrainJob.h"

namespace {

// kW is both the width and the depth, since a BlockGrid is built from one width and a height.
constexpr int kW = 48, kH = 80;

// Runs all passes at once. Random is not seeded here, unlike in the tests that call Plant by
// itself.
BlockGrid Generate(int seed, int threads, int width = kW) {
    BlockGrid grid(width, kH);
    TerrainGenerator gen(grid, seed, threads);
    gen.GenerateAll();
    return grid;
}


uint8_t At(const BlockGrid& g, int x, int y, int z) { return g.GetBlock(x, y, z); }
bool Is(const BlockGrid& g, int x, int y, int z, BlockId id) { return At(g, x, y, z) == blocks::Id(id); }

// Pass by pass against the plain reference, on one, three and all threads.
TEST(TerrainGenerator, EveryPassMatchesTheReferenceBitForBit) {
    for (int seed : {0, 4242, 99999}) {
        // The reference passes change this one grid in place, so a copy is kept after each. After
        // Plant the grid itself is the expected final state.
        BlockGrid expected(kW, kH);
        std::vector<float> density = reference::GenerateWorld(expected, seed);
        BlockGrid afterTerrain = expected;
        reference::SpawnOres(expected, seed, density);
        BlockGrid afterOres = expected;
        reference::GenerateCaves(expected, seed);
        BlockGrid afterCaves = expected;
        // Both sides start vegetation from the same Random state; line up this call with the one
        // before gen.Plant(), or the two draw different numbers.
        engine::Random::InitState(seed);
        reference::Plant(expected, seed);

        for (const NamedTerrainKernels& set : RunnableTerrainKernels()) {
            for (int threads : {1, 3, 0}) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << set.name << ", threads " << threads);
                BlockGrid grid(kW, kH);
                TerrainGenerator gen(grid, seed, threads, set.kernels);
                float last = gen.GenerateWorld();
                EXPECT_EQ(last, density.back()) << "the density of the last cell";
                // Stops at the first pass that differs, as every later pass would start from a
                // wrong grid.
                ASSERT_TRUE(grid == afterTerrain) << "terrain";
                gen.SpawnOres();
                ASSERT_TRUE(grid == afterOres) << "ores";
                gen.GenerateCaves();
                ASSERT_TRUE(grid == afterCaves) << "caves";
                engine::Random::InitState(seed);
                gen.Plant();
                ASSERT_TRUE(grid == expected) << "vegetation";
            }
        }
    }
}

TEST(TerrainGenerator, WidthsThatAreNotAMultipleOfEightMatchTheReference) {
    // 37 = 4 * 8 + 5, so rows leave a remainder for 4, 8 and 16 lanes alike.
    BlockGrid expected(37, kH);
    auto density = reference::GenerateWorld(expected, 77);
    reference::SpawnOres(expected, 77, density);
    reference::GenerateCaves(expected, 77);
    for (const NamedTerrainKernels& set : RunnableTerrainKernels()) {
        BlockGrid grid(37, kH);
        TerrainGenerator gen(grid, 77, 2, set.kernels);
        gen.GenerateWorld();
        gen.SpawnOres();
        gen.GenerateCaves();
        EXPECT_TRUE(grid == expected) << set.name;
    }
}

// A CPU without the wide instructions gets the next narrower kernels, down to the portable ones.
TEST(TerrainGenerator, KernelChoiceFallsBackToWhatTheCpuRuns) {
    // Builds the expected chain from narrow to wide. A wide set can be null, and then the next
    // narrower one stands in, so the test holds whichever sets exist.
    const TerrainKernels* four = &FourLaneTerrainKernels();
    const TerrainKernels* eight = Avx2TerrainKernels() ? Avx2TerrainKernels() : four;
    const TerrainKernels* sixteen = Avx512TerrainKernels() ? Avx512TerrainKernels() : eight;
    // Addresses are compared, so the very same kernel set has to come back, not one that merely
    // gives equal results.
    EXPECT_EQ(&TerrainKernelsFor({false, false}), four);
    EXPECT_EQ(&TerrainKernelsFor({true, false}), eight);
    EXPECT_EQ(&TerrainKernelsFor({true, true}), sixteen);
    const KernelCpu cpu = ThisKernelCpu();
    EXPECT_EQ(&BestTerrainKernels(), &TerrainKernelsFor(cpu));
    EXPECT_EQ(RunnableTerrainKernels().back().kernels, &BestTerrainKernels()) << "the widest set is the best one";
}

TEST(TerrainGenerator, OresWithoutTheTerrainPassRecomputeTheDensity) {
    BlockGrid expected(kW, kH);
    auto density = reference::GenerateWorld(expected, 5);
    reference::SpawnOres(expected, 5, density);
    BlockGrid grid(kW, kH);
    TerrainGenerator(grid, 5, 2).GenerateWorld();
    // A second generator on the same grid has not run GenerateWorld and so holds no densities from
    // it, yet the ores must come out as in the reference, which was handed them.
    TerrainGenerator fresh(grid, 5, 2);
    fresh.SpawnOres();
    EXPECT_TRUE(grid == expected);
}

TEST(TerrainGenerator, SameSeedSameGridAndOtherSeedOtherGrid) {
    // Seed 1234 is generated on all threads and on two, so the first check also shows that the
    // thread count leaves no trace.
    BlockGrid a = Generate(1234, 0), b = Generate(1234, 2), c = Generate(1235, 0);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
}

// One world, generated once for the suite and kept as four grids: after terrain, after ores, after
// caves and after vegetation. The tests only read them; a write would be seen by the tests that
// run later.
class GeneratedWorld : public ::testing::Test {
protected:
    static constexpr int kSeed = 31337;
    static void SetUpTestSuite() {
        terrain_ = new BlockGrid(kW, kH);
        TerrainGenerator gen(*terrain_, kSeed, 0);
        gen.GenerateWorld();
        ores_ = new BlockGrid(*terrain_);
        TerrainGenerator(*ores_, kSeed, 0).SpawnOres();
        world_ = new BlockGrid(*ores_);
        // Caves are carved in world_ and copied to caves_ before Plant goes on in world_, so
        // caves_ stays free of vegetation.
        TerrainGenerator(*world_, kSeed, 0).GenerateCaves();
        caves_ = new BlockGrid(*world_);
        engine::Random::InitState(kSeed);
        TerrainGenerator(*world_, kSeed, 0).Plant();
    }
    static void TearDownTestSuite() {
        delete terrain_, delete ores_, delete caves_, delete world_;
    }
    static inline BlockGrid *terrain_, *ores_, *caves_, *world_;
};

TEST_F(GeneratedWorld, TerrainHasABedrockFloorAndBedrockWalls) {
    for (int x = 0; x < kW; ++x)
        for (int z = 0; z < kW; ++z) ASSERT_TRUE(Is(*terrain_, x, 0, z, BlockId::Bedrock)) << x << "," << z;
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y)
            for (int z = 0; z < kW; ++z) {
                bool outer = x == 0 || z == 0 || x == kW - 1 || z == kW - 1;
                // The density is computed anew for the cell, so the grid is checked against the
                // noise and not against values the generator kept.
                float n = TerrainDensityAt(kSeed, kW, kH, x, y, z);
                if (outer && n > 0.4f) {
                    ASSERT_TRUE(Is(*terrain_, x, y, z, BlockId::Bedrock)) << x << "," << y << "," << z;
                }
                if (outer || y == 0) continue;
                // Inside: air at or below 0.1, soil or stone above.
                uint8_t id = At(*terrain_, x, y, z);
                // Holds in both directions: a cell is air exactly when its density is not above
                // 0.1, and a density of 0.1 itself still means air.
                ASSERT_EQ(id == 0, !(n > 0.1f)) << int(id);
                ASSERT_TRUE(id == 0 || id == 1 || id == 3 || id == 6) << int(id);
            }
}

TEST_F(GeneratedWorld, OresStayInsideTheGroundAndUnderTheirHeightLimits) {
    // Maps an ore id to the first height it may not reach: id 10 may lie at y = 31 but not at 32.
    // Id 8 has the grid's height and so no limit of its own. Ids 1 and 7 are pockets too, accepted
    // below without a height check.
    const std::map<uint8_t, int> below = {{8, kH}, {9, 64}, {10, 32}, {11, 52}, {12, 45}};
    std::map<uint8_t, int> seen;
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y)
            for (int z = 0; z < kW; ++z) {
                uint8_t before = At(*terrain_, x, y, z), after = At(*ores_, x, y, z);
                // A pocket is known only by the change it made; one placed over the same id goes
                // unseen.
                if (before == after) continue;
                ASSERT_GT(TerrainDensityAt(kSeed, kW, kH, x, y, z), 0.4f) << "ore outside the ground";
                ASSERT_TRUE(after == 1 || after == 7 || below.count(after)) << int(after);
                if (below.count(after)) {
                    ASSERT_LT(y, below.at(after)) << "ore " << int(after);
                }
                ++seen[after];
            }
    EXPECT_GE(seen.size(), 3u) << "a 48 x 80 x 48 world should hold several kinds of pocket";
}

TEST_F(GeneratedWorld, CavesCarveEverythingButBedrock) {
    int carved = 0;
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y)
            for (int z = 0; z < kW; ++z) {
                uint8_t before = At(*ores_, x, y, z), after = At(*caves_, x, y, z);
                if (before == 4) {
                    ASSERT_EQ(after, 4);
                }
                if (before == after) continue;
                // Carving only ever empties a cell, so a change to any other id is an error.
                ASSERT_EQ(after, 0);
                ++carved;
            }
    EXPECT_GT(carved, 0);
}

TEST_F(GeneratedWorld, TreesStandOnDirtAndPlantsOnNewGrass) {
    int trees = 0, plants = 0;
    // Starts at 1 because each cell is checked together with the one below it.
    for (int x = 0; x < kW; ++x)
        for (int y = 1; y < kH; ++y)
            for (int z = 0; z < kW; ++z) {
                uint8_t id = At(*world_, x, y, z), below = At(*world_, x, y - 1, z);
                // The lowest log of a trunk, so each trunk is counted once however tall it is.
                if (id == 13 && below != 13) {
                    ASSERT_EQ(below, 1) << "trunk root at " << x << "," << y << "," << z;
                    ++trees;
                }
                if (id >= 29 && id <= 31) {
                    ASSERT_EQ(below, 2) << "plant at " << x << "," << y << "," << z;
                    ASSERT_EQ(At(*caves_, x, y, z), 0) << "a plant only fills air";
                    // y - 1 is the grass cell the plant stands on, and that is the one bound by
                    // the height limit.
                    ASSERT_GE(y - 1, TerrainGenerator::kGrassMinY);
                    ++plants;
                }
                if (id == 2) {
                    ASSERT_EQ(At(*caves_, x, y, z), 1) << "grass was dirt";
                    ASSERT_GE(y, TerrainGenerator::kGrassMinY);
                }
                // Dirt under a trunk passes, because the cell above it is a log and not air.
                if (id == 1 && y >= TerrainGenerator::kGrassMinY && At(*world_, x, y + 1, z) == 0)
                    FAIL() << "exposed dirt above the grass line at " << x << "," << y << "," << z;
            }
    // Without a plant and a tree in this world the checks above would pass on nothing.
    EXPECT_GT(plants, 0);
    EXPECT_GT(trees, 0);
}

TEST(TreeShape, TrunkAndCrownAroundAColumn) {
    BlockGrid grid(16, 40);
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) grid.TrySetBlock(x, 10, z, blocks::Id(BlockId::Dirt));
    TerrainGenerator(grid, 0).PlantTreeAt(8, 10, 8, 5);
    // Root height 10 plus trunk height 5; the logs fill y = 11 to 15.
    const int top = 15;
    for (int y = 11; y <= top; ++y) EXPECT_TRUE(Is(grid, 8, y, 8, BlockId::Log)) << y;
    EXPECT_FALSE(Is(grid, 8, top + 1, 8, BlockId::Log));
    // The scanned box goes one cell past the crown on each side and above and below, so leaves in
    // a wrong place fail as well as missing ones.
    for (int dx = -3; dx <= 3; ++dx)
        for (int y = top - 3; y <= top + 3; ++y)
            for (int dz = -3; dz <= 3; ++dz) {
                if (dx == 0 && dz == 0 && y <= top) continue;  // trunk
                // The crown is a 5 x 5 square on the trunk's top three layers, y = 13 to 15, and a
                // five-cell plus on the two layers above, y = 16 and 17.
                bool square = std::abs(dx) <= 2 && std::abs(dz) <= 2 && y >= top - 2 && y <= top;
                bool plus = std::abs(dx) + std::abs(dz) <= 1 && y > top && y <= top + 2;
                EXPECT_EQ(Is(grid, 8 + dx, y, 8 + dz, BlockId::Leaves), square || plus) << dx << "," << y << "," << dz;
            }
    EXPECT_TRUE(Is(grid, 8, 10, 8, BlockId::Dirt)) << "the root stays dirt";
}

TEST(TreeShape, ACrownPastTheEdgeIsCut) {
    BlockGrid grid(8, 40);
    grid.TrySetBlock(0, 10, 7, blocks::Id(BlockId::Dirt));
    // The column stands in a corner of the grid, so crown cells at x < 0 and z > 7 fall outside.
    // The top log is at 10 + 7 = 17, and the part of the crown inside, up to 17 + 2 = 19, must
    // still be there.
    TerrainGenerator(grid, 0).PlantTreeAt(0, 10, 7, 7);
    EXPECT_TRUE(Is(grid, 0, 17, 7, BlockId::Log));
    EXPECT_TRUE(Is(grid, 1, 17, 6, BlockId::Leaves));
    EXPECT_TRUE(Is(grid, 0, 19, 7, BlockId::Leaves));
}

TEST(TreeShape, OnlyDirtAtTheFloorGivesNoTree) {
    // Every column's only dirt with air above is at y = 0: whichever way the scan runs, no tree.
    BlockGrid grid(64, 30);
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z) grid.TrySetBlock(x, 0, z, blocks::Id(BlockId::Dirt));
    BlockGrid before = grid;
    engine::Random::InitState(3);
    TerrainGenerator(grid, 3).Plant();
    // The whole grid is compared, so this rules out new grass and plants as well as trees.
    EXPECT_TRUE(grid == before);
}

}  // namespace
