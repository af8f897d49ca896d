// Ray casts against hand-made block worlds and primitive colliders.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Debug.h"
#include "engine/render/Ray.h"

using namespace engine;

namespace {

// The block interaction's cell of a hit: the cell behind the face (z offset of the grid).
glm::ivec3 HitCell(const RaycastHit& hit) {
    // Half a unit against the normal lands in the middle of the block on that axis, so rounding at
    // the face cannot pick the neighbour. Cell z fills [z - 1, z], hence the + 1 below. A hit at
    // (0.5, 1, -0.5) with normal (0, 1, 0) becomes (0.5, 0.5, -0.5), floors to (0, 0, -1) and
    // gives cell (0, 0, 0).
    glm::vec3 p = glm::floor(hit.point - hit.normal * 0.5f);
    return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z) + 1};
}

// Compares axis by axis, so a failure shows which one is off, and does not stop the caller.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One ray and the hit it must give. The direction need not be of unit length; the point is in
// world space and the cell is what HitCell must derive from the hit.
struct FaceCase {
    const char* name;
    glm::vec3 origin, direction;
    glm::vec3 point, normal;
    glm::ivec3 cell;
};

class RaycastTest : public PhysicsTest {};

TEST_F(RaycastTest, HitsTheFaceFacingTheRay) {
    // Two blocks side by side along x: cells (0,0,0) and (1,0,0), i.e. [0,2] x [0,1] x [-1,0].
    Blocks({{0, 0, 0}, {1, 0, 0}});
    const FaceCase cases[] = {
        {"top", {0.5f, 5, -0.5f}, {0, -1, 0}, {0.5f, 1, -0.5f}, {0, 1, 0}, {0, 0, 0}},
        {"bottom", {1.5f, -3, -0.25f}, {0, 1, 0}, {1.5f, 0, -0.25f}, {0, -1, 0}, {1, 0, 0}},
        {"-x", {-4, 0.5f, -0.5f}, {1, 0, 0}, {0, 0.5f, -0.5f}, {-1, 0, 0}, {0, 0, 0}},
        {"+x", {6, 0.5f, -0.5f}, {-1, 0, 0}, {2, 0.5f, -0.5f}, {1, 0, 0}, {1, 0, 0}},
        {"+z", {1.5f, 0.5f, 3}, {0, 0, -1}, {1.5f, 0.5f, 0}, {0, 0, 1}, {1, 0, 0}},
        {"-z", {0.5f, 0.5f, -7}, {0, 0, 1}, {0.5f, 0.5f, -1}, {0, 0, -1}, {0, 0, 0}},
        {"slanted onto top", {-1, 3, -0.5f}, {1, -1, 0}, {1, 1, -0.5f}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // A miss ends the test here, since the checks below read a collider that a miss does not
        // have.
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit));
        ExpectNear(hit.point, c.point);
        ExpectNear(hit.normal, c.normal);
        // Distance is in world units, not in multiples of the direction: the slanted ray goes from
        // (-1, 3) to (1, 1), which is about 2.83, although it takes only 2 times (1, -1, 0).
        EXPECT_NEAR(hit.distance, glm::distance(c.origin, c.point), 1e-4f);
        EXPECT_EQ(HitCell(hit), c.cell);
        ASSERT_TRUE(hit.collider);
        EXPECT_TRUE(hit.collider->CompareTag("Chunk"));
        EXPECT_EQ(hit.transform(), hit.collider->transform());
    }
}

TEST_F(RaycastTest, RayFromInsideABlockHitsTheNextFaceAhead) {
    // Block, gap, block: the ray leaves the first through its inside and meets the third.
    Blocks({{0, 0, 0}, {2, 0, 0}});
    RaycastHit hit;
    // The ray starts inside cell 0 and leaves through the face at x = 1, which points away from
    // the start and does not count as a hit. The next face towards the ray is at x = 2, so the
    // distance is 2 - 0.5 = 1.5.
    ASSERT_TRUE(Physics::Raycast({0.5f, 0.5f, -0.5f}, {1, 0, 0}, hit));
    ExpectNear(hit.point, {2, 0.5f, -0.5f});
    ExpectNear(hit.normal, {-1, 0, 0});
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_EQ(HitCell(hit), glm::ivec3(2, 0, 0));
}

TEST_F(RaycastTest, RayFromInsideAConvexColliderPassesThroughIt) {
    auto* box = GameObject::Create("box");
    box->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {2, 2, 2}; });
    Blocks({{5, 0, 0}});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, -0.5f}, {1, 0, 0}, hit));
    // The box spans -1 to 1 on each axis and holds the ray's origin, so it must not be reported,
    // neither at distance 0 nor at its far side. The block's near face at x = 5 is the first hit.
    EXPECT_FALSE(hit.collider == box->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
}

TEST_F(RaycastTest, LengthLimitsTheRay) {
    Blocks({{0, 0, 0}});
    RaycastHit hit;
    // The top face is 4 below the origin, so a length of 3.9 falls just short and 4.1 just reaches
    // it.
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, -0.5f}, {0, -1, 0}, hit, 3.9f));
    EXPECT_FALSE(hit.collider) << "a miss clears the hit";
    EXPECT_TRUE(Physics::Raycast({0.5f, 5, -0.5f}, {0, -1, 0}, hit, 4.1f));
    EXPECT_TRUE(Physics::Raycast({0.5f, 5000, -0.5f}, {0, -3, 0}, hit)) << "unlimited, direction not unit";
    // Counted in multiples of the direction this would be about 1666. The tolerance is wider than
    // elsewhere because floats near 5000 are about 0.0005 apart.
    EXPECT_NEAR(hit.distance, 4999, 1e-2f);
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, -0.5f}, {0, 1, 0}, hit)) << "nothing above";
}

TEST_F(RaycastTest, LayerMaskChoosesWhatTheRayCanHit) {
    Blocks({{0, 0, 0}});
    auto* player = GameObject::Create("player");
    player->layer = LayerMask::NameToLayer("PLAYER");
    player->transform()->setPosition({0.5f, 3, -0.5f});
    player->AddComponent<SphereCollider>();
    auto* reticule = GameObject::Create("reticule");
    reticule->layer = LayerMask::NameToLayer("Ignore Raycast");
    reticule->transform()->setPosition({0.5f, 5, -0.5f});
    reticule->AddComponent<BoxCollider>();
    // All three objects lie on one vertical line: the ray meets the reticule at y = 5, then the
    // player at 3, then the chunk's top at 1. The name of the first hit therefore shows which
    // layers the mask let through.
    const glm::vec3 from(0.5f, 10, -0.5f), down(0, -1, 0);
    struct Case {
        const char* name;
        int mask;
        const char* expected;
    };
    const Case cases[] = {
        {"default skips Ignore Raycast", Physics::DefaultRaycastLayers, "player"},
        {"all layers", Physics::AllLayers, "reticule"},
        {"block interaction mask", ~LayerMask::GetMask("Ignore Raycast", "PLAYER"), "chunk"},
        {"only the chunk layer", LayerMask::GetMask("Chunk"), "chunk"},
        {"only UI", LayerMask::GetMask("UI"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool found = Physics::Raycast(from, down, hit, std::numeric_limits<float>::infinity(), c.mask);
        // A null name stands for an expected miss, and the loop moves on before the collider is
        // read.
        if (!c.expected) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.collider->gameObject()->name, c.expected);
    }
}

TEST_F(RaycastTest, TriggersAreHitUnlessQueriesSkipThem) {
    Blocks({{0, 0, 0}});
    auto* zone = GameObject::Create("zone");
    zone->transform()->setPosition({0.5f, 4, -0.5f});
    // The zone hangs at y = 4 above the chunk's top at 1, so it is met first while triggers count,
    // and the same ray goes on to the chunk when they do not.
    zone->AddComponent<BoxCollider>([](BoxCollider& b) { b.isTrigger = true; });
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.5f, 10, -0.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), zone);
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast({0.5f, 10, -0.5f}, {0, -1, 0}, hit));
    Physics::queriesHitTriggers = true;
    EXPECT_EQ(hit.collider->gameObject()->name, "chunk");
}

TEST_F(RaycastTest, PrimitiveCollidersFollowTheirTransformsWithoutAStep) {
    auto* obj = GameObject::Create("ball");
    obj->transform()->setPosition({0, 0, 10});
    obj->transform()->setLocalScale({2, 2, 2});
    obj->AddComponent<SphereCollider>([](SphereCollider& s) { s.center = {0, 1, 0}; });
    RaycastHit hit;
    // The collider's centre is scaled along with the object, from 1 to 2 above its position, so a
    // ray at y = 2 meets the ball head on: 10 - 1 = 9.
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9, 1e-3f) << "centre (0, 2, 10) after scaling, radius 1";
    ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);

    obj->transform()->setPosition({0, 0, 20});  // no step in between
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19, 1e-3f);

    auto* box = GameObject::Create("crate");
    box->transform()->setPosition({0, 2, 5});
    box->transform()->setEulerAngles({0, 90, 0});
    auto* collider = box->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {4, 1, 1}; });
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit));
    // Half of 4 in front of z = 5 gives 3. Without the turn the half-width of 0.5 would give 4.5.
    // The ball at z = 20 lies behind the crate either way.
    EXPECT_NEAR(hit.distance, 3, 1e-3f) << "turned a quarter: its 4-long side lies along z";
    ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);

    collider->size = {1, 1, 1};
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << "a changed size is seen by the next query";
}

TEST_F(RaycastTest, ReplacingTheSharedMeshChangesWhatIsHit) {
    // A chunk's rebuild after breaking the upper of two stacked blocks.
    MeshCollider* chunk = Blocks({{0, 0, 0}, {0, 1, 0}});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.5f, 5, -0.5f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-4f);
    chunk->sharedMesh = blockmesh::CellsMesh({{0, 0, 0}});
    ASSERT_TRUE(Physics::Raycast({0.5f, 5, -0.5f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);

    // Edited in place: seen once the mesh is marked changed.
    chunk->sharedMesh->vertices = blockmesh::CellsMesh({{0, 3, 0}})->vertices;
    // Only the positions were replaced. The old triangle list still fits them, as both meshes
    // describe a single cell; the new one reaches from y = 3 to 4.
    chunk->sharedMesh->MarkChanged();
    ASSERT_TRUE(Physics::Raycast({0.5f, 5, -0.5f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 4, 1e-4f);

    // A collider without a mesh stays on its object but offers nothing to hit, and the shape of
    // the last mesh must not linger.
    chunk->sharedMesh = nullptr;
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, -0.5f}, {0, -1, 0}, hit));
}

// The shape reads the mesh's positions where they lie: a list that moved or shrank, even
// unmarked, gives a new shape before the next query rather than a read of freed memory.
TEST_F(RaycastTest, AVertexListThatMovesUnmarkedIsFollowed) {
    MeshCollider* chunk = Blocks({{0, 0, 0}});
    RaycastHit hit;
    const glm::vec3 from(0.5f, 5, -0.5f), down(0, -1, 0);
    ASSERT_TRUE(Physics::Raycast(from, down, hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
    // The move hands over the other mesh's buffer, so the positions now lie at a new address while
    // their number stays the same. MarkChanged is left out on purpose: the next query has to
    // notice by itself.
    chunk->sharedMesh->vertices = std::move(blockmesh::CellsMesh({{0, 3, 0}})->vertices);
    ASSERT_TRUE(Physics::Raycast(from, down, hit));
    EXPECT_NEAR(hit.point.y, 4, 1e-4f);
    LogCapture log;
    // Clearing a vector keeps its buffer, so here the count is what gives the change away. Every
    // index is then out of range, no triangle remains and the ray misses.
    chunk->sharedMesh->vertices.clear();
    EXPECT_FALSE(Physics::Raycast(from, down, hit));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "bad vertex indices"));
}

TEST_F(RaycastTest, DisabledAndInactiveCollidersAreNotHit) {
    MeshCollider* chunk = Blocks({{0, 0, 0}});
    RaycastHit hit;
    const glm::vec3 from(0.5f, 5, -0.5f), down(0, -1, 0);
    chunk->setEnabled(false);
    EXPECT_FALSE(Physics::Raycast(from, down, hit));
    chunk->setEnabled(true);
    EXPECT_TRUE(Physics::Raycast(from, down, hit));
    // Deactivating the object is a separate switch from disabling the component; either one must
    // take the collider out of queries, and undoing it must bring it back.
    chunk->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(from, down, hit));
    chunk->gameObject()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(from, down, hit));
    Destroy(chunk->gameObject());
    // A frame of zero length lets the destruction take effect without advancing time.
    rt.Frame(0.0f);
    EXPECT_FALSE(Physics::Raycast(from, down, hit));
}

TEST_F(RaycastTest, BadInputMissesWithoutHarm) {
    Blocks({{0, 0, 0}});
    RaycastHit hit;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each call below has one bad value and would otherwise hit the block 4 units down, so the
    // miss is due to that value alone.
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, -0.5f}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({nan, 5, -0.5f}, {0, -1, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, -0.5f}, {0, nan, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, -0.5f}, {0, -1, 0}, hit, -1));
    // NaN compares false with every number, so a test for a negative length would not catch it.
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, -0.5f}, {0, -1, 0}, hit, nan));
}

TEST_F(RaycastTest, TrianglesWithBadIndicesAreLeftOutAndLogged) {
    LogCapture log;
    auto mesh = blockmesh::CellsMesh({{0, 0, 0}});
    // Six indices make two triangles: (0, 1, 999) reaches past the end of the list and (-1, 0, 1)
    // starts below it.
    mesh->triangles.insert(mesh->triangles.end(), {0, 1, 999, -1, 0, 1});
    auto* obj = GameObject::Create("broken");
    obj->AddComponent<MeshCollider>([&](MeshCollider& m) { m.sharedMesh = mesh; });
    // The warning is expected before any ray is cast: the mesh is set while the component is being
    // added, and its indices are checked by then.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "2 triangles with bad vertex indices"));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0.5f, 5, -0.5f}, {0, -1, 0}, hit)) << "the good triangles still collide";
}

TEST_F(RaycastTest, WorksInARuntimeThatWasGivenNoPhysicsSystem) {
    Runtime bare;  // the current runtime while it lives
    // Created while `bare` is current, so the wall belongs to it and not to the fixture's runtime,
    // which already has a physics system.
    auto* obj = GameObject::Create("wall");
    obj->AddComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    // Nothing here calls AddSystem on `bare`, so the system must have been added on demand by the
    // collider or the query.
    EXPECT_NE(bare.GetSystem<PhysicsSystem>(), nullptr);
}

TEST_F(RaycastTest, CameraRayOverload) {
    Blocks({{0, 0, 0}});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 3, -0.5f}, {0, -2, 0}), hit, 5, LayerMask::GetMask("Chunk")));
    // From y = 3 down to the top at 1 is 2 units, though only one times the ray's direction (0,
    // -2, 0).
    EXPECT_NEAR(hit.distance, 2, 1e-4f);
}

}  // namespace

namespace {

// Casts random rays against chunk meshes and compares each with a walk through the same terrain's
// cells, which uses no physics. Both must agree on hit or miss, distance, face and cell, also
// where a ray crosses from one chunk to the next.
TEST_F(RaycastTest, RandomRaysAgreeWithAVoxelWalkOverChunkedTerrain) {
    const blockmesh::Terrain terrain = blockmesh::Terrain::Hills(3, 2, 3);
    for (int cx = 0; cx < 3; ++cx)
        for (int cy = 0; cy < 2; ++cy)
            for (int cz = 0; cz < 3; ++cz) {
                // Called without cells just for the tag, layer and collider; the terrain's mesh
                // replaces the empty one. The transform carries the chunk's offset, so chunk (2,
                // 1, 0) sits at (32, 16, 0).
                MeshCollider* chunk = Blocks({}, "chunk");
                chunk->transform()->setPosition(glm::vec3(cx, cy, cz) * 16.0f);
                chunk->sharedMesh = terrain.ChunkMesh({cx, cy, cz});
            }
    auto solid = [&terrain](int x, int y, int z) { return terrain.Solid(x, y, z); };
    // A fixed seed repeats the same rays on every run, so the ray number in a failure message can
    // be looked up again.
    std::mt19937 rng(7);
    auto range = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int hits = 0, compared = 0;
    for (int i = 0; i < 3000; ++i) {
        // Covers the terrain of 3 x 2 x 3 chunks of 16 cells. The z range is shifted by one
        // because cell 0 fills [-1, 0] and cell 47 fills [46, 47].
        glm::vec3 origin(range(0.0f, 48.0f), range(0.0f, 32.0f), range(-1.0f, 47.0f));
        if (solid(static_cast<int>(std::floor(origin.x)), static_cast<int>(std::floor(origin.y)),
                  static_cast<int>(std::floor(origin.z)) + 1))
            continue;  // the walk below starts in air
        // The y range leans downwards, so that more rays reach the ground than escape into the
        // sky.
        glm::vec3 dir = glm::normalize(glm::vec3(range(-1.0f, 1.0f), range(-1.0f, 0.5f), range(-1.0f, 1.0f)));
        auto expected = blockmesh::VoxelRaycast(solid, origin, dir, 40);
        RaycastHit hit;
        bool found = Physics::Raycast(origin, dir, hit, 40);
        ++compared;
        // Once this holds, a found hit also means that `expected` has a value, which the
        // dereferences below rely on.
        ASSERT_EQ(found, expected.has_value()) << "ray " << i;
        if (!found) continue;
        ++hits;
        ASSERT_NEAR(hit.distance, expected->distance, 1e-3f) << "ray " << i;
        // Exactly on an edge either face is right.
        glm::vec3 frac = glm::abs(hit.point - glm::round(hit.point));
        // Counts the coordinates within 0.001 of a whole number: one inside a face, two on an
        // edge, three at a corner. A hit at (4, 7.0002, 2.5) counts two, so its face and cell are
        // not compared, though its distance was.
        int onGrid = (frac.x < 1e-3f) + (frac.y < 1e-3f) + (frac.z < 1e-3f);
        if (onGrid > 1) continue;
        EXPECT_EQ(hit.normal, expected->normal) << "ray " << i;
        EXPECT_EQ(HitCell(hit), expected->cell) << "ray " << i;
    }
    // Keeps the test from passing by skipping nearly everything: more than half of the 3000
    // origins must have been in air.
    EXPECT_GT(compared, 1500);
    EXPECT_GT(hits, compared / 3) << "the rays should mostly meet the ground";
}

}  // namespace
