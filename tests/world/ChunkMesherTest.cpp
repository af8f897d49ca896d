/*
 * Checks the chunk mesher in two ways: against counts and values worked out by hand for small
 * scenes, and for equality with a plain reference mesher. The fixture tests place blocks in a
 * small grid and call Mesh, which builds one chunk, compares it with the reference and hands back
 * the fixture's mesh for the counts to be read from. The later tests do without the fixture and
 * run both meshers over generated terrain, random ids and other chunk sizes. Blocks must be set
 * before the build that should see them, since a mesh does not follow later writes to the grid.
 */
#include <gtest/gtest.h>

#include "../../bench/WorldReference.h"
#include "engine/core/Random.h"
#include "world/BlockGrid.h"
#include "world/BlockId.h"
#include "world/ChunkMesher.h"
#include "world/TerrainGenerator.h"

namespace {

constexpr int kChunk = 16;
constexpr uint8_t kStone = blocks::Id(BlockId::Stone), kLeaves = blocks::Id(BlockId::Leaves);

// Each direction gets its own brightness, so a face that takes the colour of another direction
// changes the mesh. The shade has alpha 0, which leaves a shaded face opaque.
ChunkColors TestColors() {
    ChunkColors c;
    c.up = {1.0f, 1.0f, 1.0f, 1.0f};
    c.down = {0.5f, 0.5f, 0.5f, 1.0f};
    c.right = {0.8f, 0.8f, 0.8f, 1.0f};
    c.left = {0.7f, 0.7f, 0.7f, 1.0f};
    c.front = {0.9f, 0.9f, 0.9f, 1.0f};
    c.back = {0.6f, 0.6f, 0.6f, 1.0f};
    c.shade = {0.2f, 0.2f, 0.2f, 0.0f};
    return c;
}

class ChunkMesherTest : public ::testing::Test {
protected:
    // 64 x 48 x 64 cells make 4 x 3 x 4 chunks, so chunk (1, 1, 1), cells 16 to 31 on each axis,
    // has a neighbour chunk on all six sides.
    BlockGrid grid{64, 48};
    ChunkMesher mesher;
    ChunkMeshData mesh;

    // Takes chunk coordinates, not cells. The result refers to the member mesh, so the next call
    // overwrites what an earlier reference shows. A mismatch with the reference is recorded
    // without stopping the test, and the caller's own checks still run.
    const ChunkMeshData& Mesh(glm::ivec3 chunk, GraphicsMode mode = GraphicsMode::Fancy) {
        mesher.Build(grid, chunk * kChunk, kChunk, mode, TestColors(), mesh);
        reference::Chunk ref(grid, chunk * kChunk, kChunk, mode, TestColors());
        EXPECT_TRUE(mesh == ref.Regenerate()) << "differs from the reference mesher";
        return mesh;
    }
    void Set(int x, int y, int z, uint8_t id) { grid.TrySetBlock(x, y, z, id); }
};

TEST_F(ChunkMesherTest, ASingleCubeHasSixFacesInBothMeshes) {
    Set(20, 20, 20, kStone);
    const ChunkMeshData& m = Mesh({1, 1, 1});
    // Faces share no vertices: 6 faces * 4 corners = 24, and two triangles per face give 6 * 2 * 3
    // = 36 indices.
    EXPECT_EQ(m.verts.size(), 24u);
    EXPECT_EQ(m.tris.size(), 36u);
    EXPECT_EQ(m.uv.size(), 24u);
    EXPECT_EQ(m.colors.size(), 24u);
    EXPECT_EQ(m.coll_verts.size(), 24u);
    EXPECT_EQ(m.coll_tris.size(), 36u);
    EXPECT_EQ(m.verts, m.coll_verts);
    // Local cell (4, 4, 4) spans [4, 5] x [4, 5] x [3, 4].
    for (glm::vec3 v : m.verts) {
        EXPECT_TRUE(v.x == 4 || v.x == 5);
        EXPECT_TRUE(v.y == 4 || v.y == 5);
        EXPECT_TRUE(v.z == 3 || v.z == 4);
    }
}

struct PairCase {
    const char* name;
    uint8_t a, b;
    GraphicsMode mode;
    // Render faces of both cells together. Two lone cubes have 12: 10 means both touching faces
    // are hidden, 11 that one is, 12 that neither is.
    size_t faces;
};

TEST_F(ChunkMesherTest, NeighbourPairsCullTheFacesBetweenThem) {
    const PairCase cases[] = {
        {"stone stone", kStone, kStone, GraphicsMode::Fancy, 10},
        {"stone leaves, fast", kStone, kLeaves, GraphicsMode::Fast, 10},
        {"stone leaves, fancy", kStone, kLeaves, GraphicsMode::Fancy, 11},
        {"stone leaves, insane", kStone, kLeaves, GraphicsMode::Insane, 11},
        {"leaves leaves, fancy", kLeaves, kLeaves, GraphicsMode::Fancy, 12},
        {"leaves leaves, fast", kLeaves, kLeaves, GraphicsMode::Fast, 10},
        {"plant stone", blocks::Id(BlockId::Plant2), kStone, GraphicsMode::Fancy, 10},
        {"stone sprite", kStone, blocks::Id(BlockId::Sprite131), GraphicsMode::Fast, 6 + 4},
    };
    for (const PairCase& c : cases) {
        // A new grid per case, or the blocks of the case before would still stand in the chunk and
        // add to the count.
        grid = BlockGrid(64, 48);
        Set(20, 20, 20, c.a);
        Set(21, 20, 20, c.b);
        EXPECT_EQ(Mesh({1, 1, 1}, c.mode).renderFaceCount(), c.faces) << c.name;
    }
}

TEST_F(ChunkMesherTest, ASpriteIsFourRenderQuadsWithoutCollision) {
    // A sprite has 4 quads: 4 * 4 = 16 vertices and 4 * 6 = 24 indices. The id is printed as int
    // because a uint8_t would go to the stream as a character.
    for (uint8_t id = 129; id <= 136; ++id) {
        grid = BlockGrid(64, 48);
        Set(20, 20, 20, id);
        const ChunkMeshData& m = Mesh({1, 1, 1});
        EXPECT_EQ(m.verts.size(), 16u) << int(id);
        EXPECT_EQ(m.tris.size(), 24u);
        EXPECT_TRUE(m.coll_verts.empty());
        EXPECT_TRUE(m.coll_tris.empty());
    }
    // Unlisted ids above 128 are sprites too, with the default tile.
    grid = BlockGrid(64, 48);
    Set(20, 20, 20, 200);
    EXPECT_EQ(Mesh({1, 1, 1}).verts.size(), 16u);
    // Reads the member that the Mesh call just above has filled.
    EXPECT_EQ(mesh.uv[1], glm::vec2(0.0f, 1.0f));
}

TEST_F(ChunkMesherTest, EdgeCasesOfWholeChunks) {
    EXPECT_EQ(Mesh({1, 1, 1}).renderFaceCount(), 0u) << "all air";
    // Stone fills y = 0 to 39 over the full width, so the chunks in layers 0 and 1 lie wholly
    // inside it and layer 2, y = 32 to 47, is cut at y = 40.
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 40; ++y)
            for (int z = 0; z < 64; ++z) Set(x, y, z, kStone);
    EXPECT_EQ(Mesh({1, 0, 1}).renderFaceCount(), 0u) << "buried";
    EXPECT_EQ(Mesh({0, 0, 0}).renderFaceCount(), 0u) << "the world's sides and floor read solid";
    // The top faces of the cells at y = 39 are left, one for each of the 16 x 16 columns. The
    // sides meet stone in the neighbour chunks.
    EXPECT_EQ(Mesh({1, 2, 1}).renderFaceCount(), 16u * 16u) << "only the top layer under the sky";

    grid = BlockGrid(64, 48);
    // Half of the 4096 cells are stone. A step along one axis changes x + y + z by one, so a stone
    // cell has air on all six sides, and beyond the chunk the grid is empty.
    for (int x = 16; x < 32; ++x)
        for (int y = 16; y < 32; ++y)
            for (int z = 16; z < 32; ++z)
                if ((x + y + z) % 2 == 0) Set(x, y, z, kStone);
    const ChunkMeshData& m = Mesh({1, 1, 1});
    EXPECT_EQ(m.renderFaceCount(), 2048u * 6u) << "checkerboard: every face shows";
    EXPECT_EQ(m.collisionFaceCount(), 2048u * 6u);
}

TEST_F(ChunkMesherTest, NoFacesAtTheSeamBetweenTwoChunks) {
    // A 2 x 2 x 2 block of stone across the corner of eight chunks shows only its outside.
    for (int x = 15; x < 17; ++x)
        for (int y = 15; y < 17; ++y)
            for (int z = 15; z < 17; ++z) Set(x, y, z, kStone);
    size_t faces = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                // Each chunk holds one of the eight cells. Chunk (0, 0, 0) has (15, 15, 15), whose
                // +x, +y and +z neighbours are stone in other chunks, which leaves 3 faces.
                // Together 8 * 3 = 24, the 6 sides of 2 x 2 squares.
                size_t n = Mesh({i, j, k}).renderFaceCount();
                EXPECT_EQ(n, 3u) << i << j << k;
                faces += n;
            }
    EXPECT_EQ(faces, 24u);
    // A cell on a chunk's top layer under a solid cell of the chunk above has no top face.
    grid = BlockGrid(64, 48);
    Set(20, 15, 20, kStone);
    EXPECT_EQ(Mesh({1, 0, 1}).renderFaceCount(), 6u);
    Set(20, 16, 20, kStone);
    EXPECT_EQ(Mesh({1, 0, 1}).renderFaceCount(), 5u);
    // Looks for a face with all four corners at local height 16, the top of the cell at y = 15.
    // Side faces also reach 16, but with only two corners, so a single vertex at that height
    // proves nothing.
    for (size_t f = 0; f < mesh.renderFaceCount(); ++f) {
        bool flatOnTop = true;
        for (size_t k = 0; k < 4; ++k) flatOnTop &= mesh.verts[f * 4 + k].y == 16.0f;
        EXPECT_FALSE(flatOnTop) << "the top face is gone";
    }
}

TEST_F(ChunkMesherTest, FacesUnderAnOverhangAreShadedButNeverTheBottom) {
    const ChunkColors colors = TestColors();
    Set(20, 20, 20, kStone);
    // A face takes its shading from the cell it looks into. The -x face looks into (19, 20, 20),
    // which lies under this block, so the mesher has to look up the column past the chunk's own
    // top at y = 31.
    Set(19, 40, 20, kStone);  // over the -x neighbour only, in another chunk
    Mesh({1, 1, 1});
    // Stops here on a wrong count, since the colour lookups below index up to vertex 20.
    ASSERT_EQ(mesh.renderFaceCount(), 6u);
    // Faces in order: bottom, top, -x, +x, -z, +z.
    auto faceColor = [&](int face) { return mesh.colors[static_cast<size_t>(face) * 4]; };
    EXPECT_EQ(faceColor(0), FaceColor32(colors.down, colors.shade, false));
    EXPECT_EQ(faceColor(1), FaceColor32(colors.up, colors.shade, false));
    EXPECT_EQ(faceColor(2), FaceColor32(colors.left, colors.shade, true));
    EXPECT_EQ(faceColor(3), FaceColor32(colors.right, colors.shade, false));
    EXPECT_EQ(faceColor(4), FaceColor32(colors.back, colors.shade, false));
    EXPECT_EQ(faceColor(5), FaceColor32(colors.front, colors.shade, false));
    // Pins the helper itself to numbers, as the checks above use it on their expected side: 0.7 -
    // 0.2 = 0.5, and 0.5 * 255 = 127.5 rounds to 128.
    EXPECT_EQ(FaceColor32(colors.left, colors.shade, true), (engine::Color32{128, 128, 128, 255}));

    Set(20, 36, 20, kStone);  // now over the cell itself: the top face looks into a shaded cell
    Mesh({1, 1, 1});
    // The cell below the cube is covered by the cube itself, so a bottom face that followed the
    // rule of the others would be dark in both builds.
    EXPECT_EQ(faceColor(0), FaceColor32(colors.down, colors.shade, false)) << "bottom never shaded";
    EXPECT_EQ(faceColor(1), FaceColor32(colors.up, colors.shade, true));
}

TEST_F(ChunkMesherTest, UvsComeFromTheTopSideAndBottomTiles) {
    Set(20, 20, 20, blocks::Id(BlockId::Grass));
    Mesh({1, 1, 1});
    // bottom: tile (0, 0.875), uv of A = (0, e); top: tile (0.25, 0.875); -x side: tile (0.125, 0.875), A = (0, 0).
    EXPECT_EQ(mesh.uv[0], glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(mesh.uv[4], glm::vec2(0.25f, 1.0f));
    EXPECT_EQ(mesh.uv[8], glm::vec2(0.125f, 0.875f));
    EXPECT_EQ(mesh.uv[11], glm::vec2(0.25f, 1.0f));
}

TEST(ChunkMesherWorld, GeneratedChunksMatchTheReferenceInEveryMode) {
    BlockGrid grid(64, 80);
    TerrainGenerator gen(grid, 2024, 0);
    gen.GenerateAll();
    grid.TrySetBlock(30, 70, 30, 133);  // a sprite in the air
    // One mesher and one mesh serve all 240 builds, so anything left over from an earlier chunk or
    // mode shows up as a difference.
    ChunkMesher mesher;
    ChunkMeshData mesh;
    size_t faces = 0;
    for (GraphicsMode mode : {GraphicsMode::Fast, GraphicsMode::Fancy, GraphicsMode::Insane})
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 5; ++j)
                for (int k = 0; k < 4; ++k) {
                    glm::ivec3 origin = glm::ivec3(i, j, k) * kChunk;
                    mesher.Build(grid, origin, kChunk, mode, TestColors(), mesh);
                    reference::Chunk ref(grid, origin, kChunk, mode, TestColors());
                    ASSERT_TRUE(mesh == ref.Regenerate()) << i << "," << j << "," << k;
                    faces += mesh.renderFaceCount();
                }
    // Two empty meshes are equal too; the total makes sure there was something to compare.
    EXPECT_GT(faces, 10000u);
}

// The mesher's lookups come from the block facts; every id, the unused ones included, must
// mesh as the plain per-id rules do, in every mode.
TEST(ChunkMesherWorld, EveryIdMatchesTheReferenceInEveryMode) {
    BlockGrid grid(48, 48);
    // A fixed seed makes the same cells come up in each run, so a failure can be repeated.
    engine::Random::InitState(11);
    for (int x = 8; x < 40; ++x)
        for (int y = 8; y < 40; ++y)
            for (int z = 8; z < 40; ++z)
                if (engine::Random::Range(0, 3) == 0) grid.TrySetBlock(x, y, z, static_cast<uint8_t>(engine::Random::Range(1, 256)));
    ChunkMesher mesher;
    ChunkMeshData mesh;
    for (GraphicsMode mode : {GraphicsMode::Fast, GraphicsMode::Fancy, GraphicsMode::Insane})
        for (glm::ivec3 origin : {glm::ivec3(16, 16, 16), glm::ivec3(0, 16, 16), glm::ivec3(16, 32, 32)}) {
            mesher.Build(grid, origin, kChunk, mode, TestColors(), mesh);
            reference::Chunk ref(grid, origin, kChunk, mode, TestColors());
            ASSERT_TRUE(mesh == ref.Regenerate()) << "mode " << static_cast<int>(mode);
            EXPECT_GT(mesh.renderFaceCount(), 1000u);
        }
}

TEST(ChunkMesherSize, ChunkSizesOtherThanSixteenWork) {
    BlockGrid grid(40, 40);
    for (int x = 0; x < 40; ++x)
        for (int z = 0; z < 40; ++z)
            for (int y = 0; y < 12 + (x * 7 + z * 3) % 9; ++y) grid.TrySetBlock(x, y, z, kStone);
    // Column (5, 5) is 12 + 50 % 9 = 17 high, so the leaves float above it and cover its top.
    grid.TrySetBlock(5, 25, 5, kLeaves);
    ChunkMesher mesher;
    ChunkMeshData mesh;
    for (int size : {10, 20})
        for (int i = 0; i * size < 40; ++i)
            for (int j = 0; j * size < 40; ++j) {
                // The origin is in cells, so it is scaled by the size under test.
                glm::ivec3 origin(i * size, j * size, 0);
                mesher.Build(grid, origin, size, GraphicsMode::Fancy, TestColors(), mesh);
                reference::Chunk ref(grid, origin, size, GraphicsMode::Fancy, TestColors());
                ASSERT_TRUE(mesh == ref.Regenerate()) << size << ": " << i << "," << j;
            }
}

}  // namespace
