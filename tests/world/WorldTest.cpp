/*
 * Exercises a live world and its chunks inside a real engine runtime: block reads and edits, chunk
 * spawning, the timed generation passes and chunk meshing. The fixture builds a 2 x 5 x 2 chunk
 * world whose templates create particle and chunk objects on demand. Nothing scheduled runs until
 * a test calls rt.Frame, so tests can edit blocks or swap the grid first and then decide how much
 * time passes. Blocks live in the world's grid; a chunk copies its own 16-cell cube from there and
 * turns it into a render mesh and a collision mesh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"
#include "world/BlockId.h"
#include "world/Chunk.h"
#include "world/ChunkMesher.h"
#include "world/TerrainGenerator.h"
#include "world/World.h"

using engine::GameObject;

namespace {

// A small world (2 x 5 x 2 chunks) with a particle template and a chunk template like the scene's.
class WorldTest : public ::testing::Test {
protected:
    // Declared first, so the runtime exists before SetUp creates any object and is destroyed after
    // the other members.
    engine::Runtime rt;
    World* world = nullptr;
    // The particle template adds every object it makes here, which lets tests count bursts; they
    // clear the list between cases.
    std::vector<GameObject*> bursts;

    void SetUp() override {
        for (int i = 0; i < 31; ++i) textures.push_back(std::make_shared<engine::Texture2D>(2, 2));
        // The sizes must be set inside this callback: the grids are allocated from them by the
        // time AddComponent returns, before any frame.
        world = GameObject::Create("World")->AddComponent<World>([&](World& w) {
            w.worldWidth = 2;
            w.worldHeight = 5;
            w.particleTextures = textures;
            w.particles = engine::Template{[this] {
                GameObject* o = GameObject::Create("particles");
                o->AddComponent<engine::MeshFilter>();
                o->AddComponent<engine::MeshRenderer>();
                bursts.push_back(o);
                return o;
            }};
            // The filter and the collider sit beside Chunk on one object, because the chunk hands
            // its finished meshes to them.
            w.chunk = engine::Template{[] {
                GameObject* o = GameObject::Create("Chunk");
                o->tag = "Chunk";
                o->AddComponent<engine::MeshFilter>();
                o->AddComponent<engine::MeshRenderer>();
                o->AddComponent<engine::MeshCollider>();
                o->AddComponent<Chunk>();
                return o;
            }};
        });
    }
    int W() const { return world->worldBlockWidth(); }
    int H() const { return world->worldBlockHeight(); }
    std::vector<std::shared_ptr<engine::Texture2D>> textures;
};

TEST_F(WorldTest, PublishesItselfAndAllocatesTheGrids) {
    EXPECT_EQ(World::currentWorld.get(), world);
    ASSERT_TRUE(world->world);
    EXPECT_EQ(world->world->width(), 32);
    EXPECT_EQ(world->world->height(), 80);
    EXPECT_EQ(world->chunks.SizeX(), 2u);
    EXPECT_EQ(world->chunks.SizeY(), 5u);
    // Generation is only scheduled at this point, under its name; the grid stays empty until
    // frames run.
    EXPECT_TRUE(world->IsInvoking("GenerateWorld"));
}

TEST_F(WorldTest, ReadsFollowTheBoundaryRules) {
    world->TrySetBlock(5, 5, 5, 3);
    struct Case {
        int x, y, z;
        uint8_t expected;
    };
    // Cells beyond the four sides or below the floor read as 1, cells above the top read as 0, and
    // unset cells inside read as 0. With W() = 32, x = 32 is the first cell outside.
    const Case cases[] = {{-1, 5, 5, 1}, {5, -1, 5, 1}, {W(), 5, 5, 1}, {5, 5, W(), 1}, {5, H(), 5, 0}, {5, 5, 5, 3}, {6, 5, 5, 0}};
    for (const Case& c : cases) EXPECT_EQ(world->GetBlock(c.x, c.y, c.z), c.expected) << c.x << "," << c.y << "," << c.z;
    // The side rule depends on the world's size and not on the grid, so it must hold even with no
    // grid.
    world->world.reset();
    EXPECT_EQ(world->GetBlock(5, 5, 5), 0) << "no grid yet: air inside";
    EXPECT_EQ(world->GetBlock(-1, 5, 5), 1);
    world->TrySetBlock(5, 5, 5, 3);  // ignored without a grid
    world->PlaceBlock(5, 5, 5, 3);
    EXPECT_EQ(world->GetBlock(5, 5, 5), 0);
}

// ReadRow must give exactly what GetBlock gives for successive z, including rows that start
// outside, cross an edge or lie wholly outside. For example, z = -20 with count 33 covers -20 to
// 12, so its first 20 cells come from the boundary rule and the rest from the grid.
TEST_F(WorldTest, RowReadsAgreeWithCellReadsWhateverTheGrid) {
    auto expectRowsAgree = [&](const char* grid) {
        uint8_t row[48];
        for (int x : {-1, 0, 7, 31, 32, 40})
            for (int y : {-1, 0, 5, 79, 80})
                for (int z : {-20, -1, 0, 3, 16, 31, 32})
                    for (int count : {1, 16, 33}) {
                        world->ReadRow(x, y, z, count, row);
                        for (int i = 0; i < count; ++i)
                            ASSERT_EQ(row[i], world->GetBlock(x, y, z + i)) << grid << ": " << x << "," << y << "," << z << "+" << i;
                    }
    };
    // Puts one block in every x, y column at a shifting z, with ids from 2 to 10, none of which
    // equals the boundary values 0 and 1.
    for (int x = 0; x < W(); ++x)
        for (int y = 0; y < H(); ++y) world->TrySetBlock(x, y, (x + y) % W(), static_cast<uint8_t>(2 + (x * 3 + y) % 9));
    expectRowsAgree("the world's own");
    // Now some cells lie inside the world but outside the grid, such as x = 31 or y = 79, where a
    // row copy trusting only the world's size would read past the data.
    world->world = std::make_shared<BlockGrid>(24, 70);  // a stored map smaller than the world
    for (int x = 0; x < 24; ++x) world->world->TrySetBlock(x, 5, x, 4);
    expectRowsAgree("smaller");
    // The opposite case: x = 32, z = 7 holds a block in the grid, yet it is past the world's side,
    // so the boundary rule must win over the stored cell.
    world->world = std::make_shared<BlockGrid>(40, 90);
    for (int x = 0; x < 40; ++x) world->world->TrySetBlock(x, 79, 39 - x, 4);
    expectRowsAgree("larger");
    world->world.reset();
    expectRowsAgree("none");
}

TEST_F(WorldTest, ChunkGridQueriesStayInBounds) {
    struct Case {
        int x, y, z;
        bool within;
    };
    const Case cases[] = {{0, 0, 0, true}, {1, 4, 1, true}, {2, 0, 0, false}, {0, 5, 0, false}, {0, 0, 2, false}, {-1, 0, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(world->ChunkIsWithinBounds(c.x, c.y, c.z), c.within) << c.x << "," << c.y << "," << c.z;
        EXPECT_FALSE(world->ChunkExistsAt(c.x, c.y, c.z)) << "nothing spawned yet";
        EXPECT_FALSE(world->ChunkIsObscured(c.x, c.y, c.z));
    }
}

TEST_F(WorldTest, AChunkIsObscuredWhenItAndAllSixNeighboursAreSpawned) {
    world->worldWidth = world->worldHeight = 3;
    // The chunk array was allocated for 2 x 5 x 2, so it has to be replaced by hand when the sizes
    // change after setup.
    world->chunks = engine::Array3D<engine::Ref<Chunk>>(3, 3, 3);
    const glm::ivec3 centre{1, 1, 1};
    const glm::ivec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // ASSERT_NE returns from the enclosing function, which here is only the lambda; a failed spawn
    // is reported but the test goes on.
    auto spawn = [&](glm::ivec3 c) { ASSERT_NE(world->CreateChunkAt(c.x, c.y, c.z), nullptr); };
    spawn(centre);
    for (glm::ivec3 d : sides) spawn(centre + d);
    EXPECT_TRUE(world->ChunkIsObscured(1, 1, 1));
    for (glm::ivec3 d : sides) {
        glm::ivec3 n = centre + d;
        engine::Ref<Chunk> kept = world->chunks(n.x, n.y, n.z);
        // Empties one slot at a time and restores it afterwards, so each side is shown to matter
        // alone.
        world->chunks(n.x, n.y, n.z) = nullptr;
        EXPECT_FALSE(world->ChunkIsObscured(1, 1, 1)) << "without the neighbour " << d.x << "," << d.y << "," << d.z;
        world->chunks(n.x, n.y, n.z) = kept;
    }
    EXPECT_TRUE(world->ChunkIsObscured(1, 1, 1)) << "all back";
    world->chunks(1, 1, 1) = nullptr;
    EXPECT_FALSE(world->ChunkIsObscured(1, 1, 1)) << "a chunk that is not there hides nothing";
    // The centre is put back because it is a neighbour of 0,1,1, the chunk checked next.
    spawn(centre);
    // On the world's side a neighbour is missing by definition.
    for (int y = 0; y < 3; ++y)
        for (int z = 0; z < 3; ++z)
            if (!world->ChunkExistsAt(0, y, z)) spawn({0, y, z});
    EXPECT_FALSE(world->ChunkIsObscured(0, 1, 1));
}

TEST_F(WorldTest, PlayerCellRoundsHalvesToEven) {
    GameObject* player = GameObject::Create("player");
    world->player = player->transform();
    player->transform()->setPosition({2.5f, 3.5f, -0.5f});
    world->UpdatePlayerPosition();
    // 2.5 goes to 2, 3.5 to 4 and -0.5 to 0. Rounding halves upward would give 3 for the first.
    EXPECT_EQ(world->playerPos, glm::ivec3(2, 4, 0));
    player->transform()->setPosition({24.0f, 40.0f, 8.0f});  // 1.5, 2.5, 0.5 chunks
    world->UpdatePlayerPosition();
    // The chunk position is the rounded quotient by 16, not the chunk containing the player: x =
    // 24 gives 1.5 and so 2, although block 24 lies in chunk 1. Code using it as an index must
    // allow for a value past the last chunk.
    EXPECT_EQ(world->playerChunkPos, glm::ivec3(2, 2, 0));
    // The block under the player is read two cells below the rounded position: 40 - 2 = 38.
    world->TrySetBlock(24, 38, 8, 7);
    EXPECT_EQ(world->GetBlockUnderPlayer(), 7);
}

TEST_F(WorldTest, PlaceBlockSteps) {
    const uint8_t bedrock = blocks::Id(BlockId::Bedrock);
    world->TrySetBlock(3, 0, 3, bedrock);
    world->PlaceBlock(3, 0, 3, 0);
    EXPECT_EQ(world->GetBlock(3, 0, 3), bedrock) << "bedrock stays";
    world->PlaceBlock(3, 0, 3, 5);
    EXPECT_EQ(world->GetBlock(3, 0, 3), bedrock);
    EXPECT_TRUE(bursts.empty()) << "no particles for bedrock";

    // Removing the block under a plant clears the plant; id 28 on top stays.
    world->TrySetBlock(4, 10, 4, 2);
    world->TrySetBlock(4, 11, 4, blocks::Id(BlockId::Plant2));
    world->TrySetBlock(6, 10, 6, 2);
    world->TrySetBlock(6, 11, 6, blocks::Id(BlockId::Block28));
    // Removal looks at the cell above before it finishes. The plant at y = 11 goes with its
    // support, while id 28 stays in place.
    world->PlaceBlock(4, 10, 4, 0);
    world->PlaceBlock(6, 10, 6, 0);
    EXPECT_EQ(world->GetBlock(4, 11, 4), 0);
    EXPECT_EQ(world->GetBlock(6, 11, 6), 28);
    // Two removals give two bursts; the plant that was cleared along with its support adds none of
    // its own.
    ASSERT_EQ(bursts.size(), 2u);
    // The burst for block 4,10,4 is offset by +0.5, +0.3 and -0.5.
    EXPECT_EQ(bursts[0]->transform()->position(), glm::vec3(4.5f, 10.3f, 3.5f));
    EXPECT_EQ(bursts[0]->GetComponent<engine::MeshRenderer>()->material()->mainTexture(), textures[1]) << "grass: texture 1";

    // Particles for ids below 30 only; placing (not removing) spawns none.
    struct Case {
        uint8_t id;
        bool particles;
    };
    // The limit lies between 29 and 30. It decides only about particles: each of these blocks is
    // still removed.
    for (Case c : {Case{29, true}, Case{30, false}, Case{31, false}, Case{28, true}, Case{200, false}}) {
        bursts.clear();
        world->TrySetBlock(8, 20, 8, c.id);
        world->PlaceBlock(8, 20, 8, 0);
        EXPECT_EQ(world->GetBlock(8, 20, 8), 0);
        EXPECT_EQ(bursts.size(), c.particles ? 1u : 0u) << int(c.id);
    }
    bursts.clear();
    world->PlaceBlock(8, 20, 8, 3);
    EXPECT_TRUE(bursts.empty());
    EXPECT_EQ(world->GetBlock(8, 20, 8), 3);
    // Outside the grid nothing happens; the top layer's removal reads air above.
    world->PlaceBlock(-1, 5, 5, 0);
    world->PlaceBlock(5, H(), 5, 3);
    EXPECT_EQ(world->GetBlock(5, H(), 5), 0);
    // The cell above the top layer is y = 80, outside the grid, where reads give 0; the plant
    // check must cope with that.
    world->TrySetBlock(9, H() - 1, 9, 3);
    world->PlaceBlock(9, H() - 1, 9, 0);
    EXPECT_EQ(world->GetBlock(9, H() - 1, 9), 0);
}

TEST_F(WorldTest, PassesRunByNameWithTheirCaptionsAndSpawnTheStartChunks) {
    auto* info = GameObject::Create("info")->AddComponent<engine::ui::Text>();
    auto* shadow = GameObject::Create("shadow")->AddComponent<engine::ui::Text>();
    world->loadingWorldInfo = info;
    world->loadingWorldInfoShadow = shadow;
    GameObject* player = GameObject::Create("player");
    player->transform()->setPosition({16, 70, 16});
    world->player = player->transform();

    // The same seed through the generator gives the grid the world must end with.
    BlockGrid expected(32, 80);
    TerrainGenerator gen(expected, world->s);
    gen.GenerateAll();
    // Random is state shared by the whole process, and the generator above may have advanced it.
    // Seeding it again keeps that run from influencing the world's own passes.
    engine::Random::InitState(world->s);  // as the world left it

    std::vector<std::string> captions;
    // A hundred frames of 0.05 s make 5 s of game time, enough for every pass and for the start
    // chunks to spawn and mesh.
    for (int frame = 0; frame < 100; ++frame) {
        rt.Frame(0.05f);
        // Records a caption only when it changes, so the list gives the order of the passes
        // without depending on how many frames each one lasts.
        if (captions.empty() || captions.back() != info->text) captions.push_back(info->text);
        EXPECT_EQ(shadow->text, info->text);
    }
    const std::vector<std::string> order = {"", "正在生成世界", "生成区域", "挖掘", "生成植被", "生成地形"};
    EXPECT_EQ(captions, order);
    EXPECT_TRUE(*world->world == expected);
    EXPECT_FALSE(world->chunkSpawnCues.empty());
    for (glm::ivec3 c : world->chunkSpawnCues) {
        ASSERT_TRUE(world->ChunkExistsAt(c.x, c.y, c.z));
        Chunk* chunk = world->chunks(c.x, c.y, c.z).get();
        // A chunk's position is its index times 16, so 1,4,1 stands at 16,64,16.
        EXPECT_EQ(chunk->transform()->position(), glm::vec3(c * 16));
        EXPECT_EQ(chunk->transform()->parent(), world->transform());
        ASSERT_TRUE(chunk->initialized) << "meshed at its first frame";
        EXPECT_FALSE(chunk->mesh->vertices.empty());
    }
    for (size_t i = 1; i < world->chunkSpawnCues.size(); ++i) {
        // Distance runs from the player to the chunk's origin corner, not its centre. With the
        // player at 16,70,16, chunk 1,4,1 is 6 away and chunk 0,4,1 about 17.1. Ties may come in
        // either order.
        auto d = [&](glm::ivec3 c) { return glm::length(glm::vec3(c * 16) - glm::vec3(world->playerPos)); };
        EXPECT_LE(d(world->chunkSpawnCues[i - 1]), d(world->chunkSpawnCues[i])) << "nearest first";
    }
}

TEST_F(WorldTest, ASavedWorldSkipsThePasses) {
    // Set after setup but before the first frame, which works because the flag is consulted when
    // the scheduled pass runs.
    world->worldIsFromSaveFile = true;
    auto* info = GameObject::Create("info")->AddComponent<engine::ui::Text>();
    world->loadingWorldInfo = info;
    world->TrySetBlock(1, 1, 1, 9);
    // A copy by value, so a later change to the world's grid would show in the comparison.
    BlockGrid before = *world->world;
    for (int frame = 0; frame < 42; ++frame) rt.Frame(0.05f);  // 2.1 s
    EXPECT_EQ(info->text, "正在加载世界");
    // After 2.1 s the start chunks are still pending and no ore pass is queued: loading goes
    // straight to spawning and leaves the stored blocks untouched.
    EXPECT_TRUE(world->IsInvoking("GenerateStartChunks"));
    EXPECT_FALSE(world->IsInvoking("SpawnOres"));
    EXPECT_TRUE(*world->world == before);
}

class ChunkTest : public WorldTest {
protected:
    Chunk* Spawn(int i, int j, int k) {
        Chunk* c = world->CreateChunkAt(i, j, k);
        // EXPECT and not ASSERT, because a function that returns a value cannot use gtest's fatal
        // assertions.
        EXPECT_NE(c, nullptr);
        return c;
    }
};

TEST_F(ChunkTest, MeshesAtItsFirstFrameIntoTheFilterAndCollider) {
    // Chunk 1,1,1 starts at block 16,16,16, so world cell 20,20,20 is local cell 4,4,4.
    world->TrySetBlock(20, 20, 20, 3);
    world->TrySetBlock(21, 20, 20, 130);
    Chunk* chunk = Spawn(1, 1, 1);
    chunk->Regenerate();
    EXPECT_FALSE(chunk->mesh) << "Regenerate before the first frame does nothing";
    rt.Frame(0.02f);
    ASSERT_TRUE(chunk->initialized);
    EXPECT_EQ(chunk->size, 16);
    EXPECT_EQ(chunk->map.size(), 4096u);
    EXPECT_EQ(chunk->map[(4 * 16 + 4) * 16 + 4], 3);
    ASSERT_TRUE(chunk->mesh && chunk->coll_mesh);
    // The cube of id 3 has 6 faces of 4 vertices, 24 in all, so its face towards id 130 is still
    // drawn. Id 130 adds 16 vertices and 24 indices to the render mesh and nothing to the
    // collision mesh.
    EXPECT_EQ(chunk->mesh->vertices.size(), 24u + 16u);
    EXPECT_EQ(chunk->mesh->triangles.size(), 36u + 24u);
    EXPECT_EQ(chunk->coll_mesh->vertices.size(), 24u);
    // Lean: only what the chunk shaders and the physics read.
    for (engine::Mesh* m : {chunk->mesh.get(), chunk->coll_mesh.get()}) {
        EXPECT_TRUE(m->normals.empty());
        EXPECT_TRUE(m->tangents.empty());
    }
    EXPECT_EQ(chunk->mesh->uv.size(), chunk->mesh->vertices.size());
    EXPECT_EQ(chunk->mesh->colors.size(), chunk->mesh->vertices.size());
    EXPECT_TRUE(chunk->coll_mesh->uv.empty() && chunk->coll_mesh->colors.empty());
    EXPECT_EQ(chunk->GetComponent<engine::MeshFilter>()->sharedMesh, chunk->mesh);
    EXPECT_EQ(chunk->GetComponent<engine::MeshCollider>()->sharedMesh, chunk->coll_mesh);

    // An edit in the world shows after Regenerate, with fresh meshes.
    auto old = chunk->mesh;
    world->PlaceBlock(20, 20, 20, 0);
    chunk->Regenerate();
    EXPECT_NE(chunk->mesh, old);
    EXPECT_EQ(chunk->mesh->vertices.size(), 16u);
    // With the cube gone only id 130 is left, so the collision mesh exists but is empty.
    EXPECT_TRUE(chunk->coll_mesh->vertices.empty());
}

TEST_F(ChunkTest, LeavesAreSeeThroughExceptInFast) {
    world->TrySetBlock(20, 20, 20, 3);
    world->TrySetBlock(21, 20, 20, 14);
    Chunk* chunk = Spawn(1, 1, 1);
    rt.Frame(0.02f);
    // The cube keeps all 6 faces because leaves do not hide what is behind them; the leaf block
    // has 5, as its side against the solid cube is hidden. That makes 11 faces.
    EXPECT_EQ(chunk->mesh->vertices.size(), 11u * 4u);
    EXPECT_TRUE(chunk->IsAirBlock(5, 4, 4));
    EXPECT_TRUE(chunk->IsAirBlock(-1, 0, 0)) << "past the edge: the world, air there";
    EXPECT_FALSE(chunk->IsAirBlock(4, 4, 4));
    EXPECT_TRUE(chunk->BlockRequiresCollider(4, 4, 4));
    // Local x = 16 is outside the chunk and gets no collider from it, although the world reads 1
    // at that cell, x = 32.
    EXPECT_FALSE(chunk->BlockRequiresCollider(16, 4, 4));
    world->gMode = GraphicsMode::Fast;
    // The mode is read at each call, so the answer changes at once, while the mesh keeps its old
    // faces until Regenerate. Both touching sides are then hidden, which leaves 10 faces.
    EXPECT_FALSE(chunk->IsAirBlock(5, 4, 4));
    chunk->Regenerate();
    EXPECT_EQ(chunk->mesh->vertices.size(), 10u * 4u);
}

TEST_F(ChunkTest, SetBlockRefusesTheFloorAndCellsOfOtherChunks) {
    Chunk* chunk = Spawn(0, 0, 0);
    rt.Frame(0.02f);
    auto mesh = chunk->mesh;
    // SetBlock takes local coordinates. The floor at y = 0 is refused, and so is x = 20, beyond
    // the range 0 to 15; neither call may trigger a rebuild.
    chunk->SetBlock(3, 0, 3, 5);
    chunk->SetBlock(20, 5, 3, 5);
    EXPECT_EQ(chunk->mesh, mesh) << "nothing rebuilt";
    chunk->SetBlock(3, 5, 3, 5);
    EXPECT_NE(chunk->mesh, mesh) << "rebuilt, from the world again";
    // Rebuilding refills the chunk's map from the world, where this cell is still air, so the
    // value passed to SetBlock does not survive. A lasting edit has to be made in the world's grid
    // first.
    EXPECT_EQ(chunk->map[(3 * 16 + 5) * 16 + 3], 0);
}

}  // namespace
