// The edges of the chunk scans: InvisibleChunk's answer from its first cell and its kept
// answers after writes, and the column tops of the mesher's shading at row lengths around one
// block of lanes.
#include <gtest/gtest.h>

#include <tuple>

#include "../../bench/WorldReference.h"
#include "world/BlockGrid.h"
#include "world/ChunkMesher.h"

namespace {

constexpr int kChunk = 16;

// A grid of stone below y = 40, air above.
BlockGrid SolidBelow40(int width, int height) {
    BlockGrid grid(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < 40; ++y)
            for (int z = 0; z < width; ++z) grid.TrySetBlock(x, y, z, 3);
    return grid;
}

struct FirstCellCase {
    const char* name;
    glm::ivec3 air;  // one cell cleared in a grid that is solid below y = 40
    bool invisible;
};

TEST(InvisibleChunkFirstCell, AgreesWithTheReferenceAroundTheFirstCell) {
    const FirstCellCase cases[] = {
        {"all buried", {0, 70, 0}, true},
        {"first cell faces air beside the chunk", {15, 16, 16}, false},
        {"first cell faces air below it", {16, 15, 16}, false},
        {"first cell itself is air", {16, 16, 16}, false},  // its solid neighbours face it
        {"only the last cell faces air", {32, 31, 31}, false},
    };
    for (const FirstCellCase& c : cases) {
        BlockGrid grid = SolidBelow40(64, 48);
        grid.TrySetBlock(c.air.x, c.air.y, c.air.z, 0);
        EXPECT_EQ(grid.InvisibleChunk(1, 1, 1, kChunk), c.invisible) << c.name;
        EXPECT_EQ(grid.InvisibleChunk(1, 1, 1, kChunk), reference::InvisibleChunk(grid, 1, 1, 1, kChunk)) << c.name;
    }
    BlockGrid any(32, 32);
    EXPECT_TRUE(any.InvisibleChunk(0, 0, 0, 0)) << "a chunk of no cells has nothing to show";
}

struct WriteCase {
    const char* name;
    glm::ivec3 cell;  // cleared, in a grid solid below y = 40, after every chunk was asked once
    bool throughData;
};

TEST(InvisibleChunkKept, EveryWriteIsSeenByTheChunksItChanges) {
    const WriteCase cases[] = {
        {"inside the middle chunk", {20, 20, 20}, false},
        {"beside it in -x", {15, 20, 20}, false},
        {"beside it in +x", {32, 20, 20}, false},
        {"beside it in -y", {20, 15, 20}, false},
        {"beside it in +y", {20, 32, 20}, false},
        {"beside it in -z", {20, 20, 15}, false},
        {"beside it in +z", {20, 20, 32}, false},
        {"across an edge, which no face of the middle chunk meets", {15, 15, 20}, false},
        {"on the grid's last cell", {47, 39, 47}, false},
        {"through the writable cells", {20, 20, 20}, true},
    };
    for (const WriteCase& c : cases) {
        BlockGrid grid = SolidBelow40(48, 48);
        auto expectReference = [&](const char* when) {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(grid.InvisibleChunk(i, j, k, kChunk), reference::InvisibleChunk(grid, i, j, k, kChunk))
                            << c.name << ", " << when << ": chunk " << i << "," << j << "," << k;
        };
        expectReference("before");
        ASSERT_TRUE(grid.InvisibleChunk(1, 1, 1, kChunk));
        if (c.throughData) {
            grid.data()[grid.Index(c.cell.x, c.cell.y, c.cell.z)] = 0;
        } else {
            grid.TrySetBlock(c.cell.x, c.cell.y, c.cell.z, 0);
        }
        expectReference("cleared");
        grid.TrySetBlock(c.cell.x, c.cell.y, c.cell.z, 3);
        expectReference("filled again");
        EXPECT_TRUE(grid.InvisibleChunk(1, 1, 1, kChunk)) << c.name;
    }
    BlockGrid grid(48, 48);
    EXPECT_TRUE(grid.InvisibleChunk(0, 0, 0, kChunk));
    grid.TrySetBlock(3, 3, 3, 3);
    EXPECT_FALSE(grid.InvisibleChunk(0, 0, 0, 8)) << "another chunk size asks again";
    EXPECT_FALSE(grid.InvisibleChunk(0, 0, 0, kChunk));
}

TEST(ChunkMesherTops, ShadingMatchesTheReferenceForRowsAroundALaneBlock) {
    // Steps of terrain under scattered overhangs, so columns meet their tops above the chunk,
    // inside it and not at all; sizes 13 to 15 give bordered rows of 15 to 17 cells.
    BlockGrid grid(45, 60);
    for (int x = 0; x < 45; ++x)
        for (int z = 0; z < 45; ++z) {
            for (int y = 0; y < 8 + (x * 5 + z * 3) % 11; ++y) grid.TrySetBlock(x, y, z, 3);
            if ((x * 7 + z * 13) % 10 == 0) grid.TrySetBlock(x, 20 + (x + z) % 30, z, 14);
        }
    ChunkColors colors;
    colors.shade = {0.25f, 0.25f, 0.25f, 0.0f};
    ChunkMesher mesher;
    ChunkMeshData mesh;
    for (int size : {13, 14, 15})
        for (auto [i, j, k] : {std::tuple{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {2, 1, 0}, {0, 2, 2}, {1, 3, 1}}) {
            const glm::ivec3 origin = glm::ivec3(i, j, k) * size;
            mesher.Build(grid, origin, size, GraphicsMode::Fancy, colors, mesh);
            reference::Chunk ref(grid, origin, size, GraphicsMode::Fancy, colors);
            ASSERT_TRUE(mesh == ref.Regenerate()) << size << ": " << i << "," << j << "," << k;
        }
}

}  // namespace
