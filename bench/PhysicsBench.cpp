// Physics against plain references in the same run, on a terrain of 6 x 2 x 6 chunks:
// - a ray cast across the meshed terrain against a voxel grid walk (DDA) over the same cells;
// - rebuilding one chunk's mesh collider against meshing that chunk with a face-culling
//   cube mesher (render and collision mesh; also against the collision mesh alone, and
//   Bullet's own tree build as an informative figure);
// - one character controller Move on the terrain against an axis-by-axis box mover on the grid.
// Each measured case reports ratio_to_reference: its time per operation over the reference's.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../tests/engine/physics/BlockMesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

namespace {
using namespace engine;
using blockmesh::Terrain;

constexpr glm::ivec3 kChunks(6, 2, 6);
constexpr float kStep = 0.02f;
constexpr int kRays = 4096;

struct BenchRay {
    glm::vec3 origin, direction;
};

// One runtime with the terrain's chunk colliders, shared by every case.
struct BenchWorld {
    Runtime runtime;
    Terrain terrain = Terrain::Hills(kChunks.x, kChunks.y, kChunks.z);
    std::vector<BenchRay> rays;
    MeshCollider* rebuilt = nullptr;  // one more chunk, away from the rest
    std::shared_ptr<Mesh> rebuildMeshes[2];
    CharacterController* walker = nullptr;

    BenchWorld() {
        runtime.AddSystem(std::make_shared<PhysicsSystem>());
        for (int x = 0; x < kChunks.x; ++x)
            for (int y = 0; y < kChunks.y; ++y)
                for (int z = 0; z < kChunks.z; ++z) AddChunk({x, y, z}, glm::vec3(x, y, z) * 16.0f);
        rebuildMeshes[0] = terrain.ChunkMesh({1, 0, 1});
        rebuildMeshes[1] = terrain.ChunkMesh({2, 0, 3});
        rebuilt = AddChunk({1, 0, 1}, {0, -100, 0});
        MakeRays();
        auto* player = GameObject::Create("player");
        walker = player->AddComponent<CharacterController>([](CharacterController& c) { c.skinWidth = 0.01f; });
        Physics::SyncTransforms();
    }

    MeshCollider* AddChunk(const glm::ivec3& c, const glm::vec3& at) {
        auto* obj = GameObject::Create("chunk");
        obj->tag = "Chunk";
        obj->transform()->setPosition(at);
        return obj->AddComponent<MeshCollider>([&](MeshCollider& m) { m.sharedMesh = terrain.ChunkMesh(c); });
    }

    bool Solid(int x, int y, int z) const { return terrain.Solid(x, y, z); }

    // Rays from the air over the terrain, downwards and sideways, 64 long.
    void MakeRays() {
        std::mt19937 rng(11);
        auto range = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        glm::vec3 size(terrain.size);
        while (rays.size() < kRays) {
            glm::vec3 o(range(0, size.x), range(size.y * 0.6f, size.y), range(-1, size.z - 1));
            if (Solid(int(std::floor(o.x)), int(std::floor(o.y)), int(std::floor(o.z)) + 1)) continue;
            glm::vec3 d(range(-1, 1), range(-1, 0.2f), range(-1, 1));
            if (glm::length(d) < 0.1f) continue;
            rays.push_back({o, glm::normalize(d)});
        }
    }
};

BenchWorld& World() {
    static BenchWorld world;
    return world;
}

// ---- timing and ratios ---------------------------------------------------------------------

std::map<std::string, double>& ReferenceNanos() {
    static std::map<std::string, double> nanos;
    return nanos;
}

class Stopwatch {
public:
    double Nanos() const {
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void Finish(benchmark::State& state, const std::string& pair, double nanos, bool reference) {
    double perOp = nanos / static_cast<double>(state.iterations());
    state.counters["ns_per_op"] = perOp;
    if (reference) {
        ReferenceNanos()[pair] = perOp;
        return;
    }
    auto it = ReferenceNanos().find(pair);
    if (it != ReferenceNanos().end()) state.counters["ratio_to_reference"] = perOp / it->second;
}

// ---- ray casts -----------------------------------------------------------------------------

std::optional<blockmesh::VoxelHit> VoxelRay(const BenchRay& r) {
    const BenchWorld& w = World();
    auto solid = [&w](int x, int y, int z) { return w.Solid(x, y, z); };
    return blockmesh::VoxelRaycast(solid, r.origin, r.direction, 64);
}

void BM_Raycast_VoxelWalkReference(benchmark::State& state) {
    const BenchWorld& w = World();
    size_t i = 0;
    Stopwatch clock;
    for (auto _ : state) benchmark::DoNotOptimize(VoxelRay(w.rays[i++ % kRays]));
    Finish(state, "raycast", clock.Nanos(), true);
}

void BM_Raycast_Physics(benchmark::State& state) {
    const BenchWorld& w = World();
    // Both must see the same terrain, or the comparison means nothing.
    for (const BenchRay& r : w.rays) {
        RaycastHit hit;
        auto expected = VoxelRay(r);
        bool found = Physics::Raycast(r.origin, r.direction, hit, 64);
        if (found != expected.has_value() || (found && std::abs(hit.distance - expected->distance) > 1e-3f)) {
            state.SkipWithError("ray cast and voxel walk disagree");
            return;
        }
    }
    size_t i = 0;
    RaycastHit hit;
    Stopwatch clock;
    for (auto _ : state) {
        const BenchRay& r = w.rays[i++ % kRays];
        benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.direction, hit, 64));
    }
    Finish(state, "raycast", clock.Nanos(), false);
}

// What every query pays first: checking every collider's transform and fields for changes.
void BM_Raycast_SyncOnly(benchmark::State& state) {
    World();
    Stopwatch clock;
    for (auto _ : state) Physics::SyncTransforms();
    Finish(state, "raycast", clock.Nanos(), false);
}

// ---- mesh collider rebuild -----------------------------------------------------------------

// Meshing a chunk the simple way: face culling, then the render mesh (positions, atlas uvs,
// a colour per face direction, triangles) and the collision mesh (positions, triangles).
struct ChunkMeshes {
    std::shared_ptr<Mesh> render = std::make_shared<Mesh>();
    std::shared_ptr<Mesh> collision = std::make_shared<Mesh>();
};

ChunkMeshes MeshChunk(const Terrain& terrain, const glm::ivec3& c) {
    static const Color32 kFaceColours[6] = {{120, 120, 120, 255}, {255, 255, 255, 255}, {200, 200, 200, 255},
                                            {200, 200, 200, 255}, {170, 170, 170, 255}, {170, 170, 170, 255}};
    constexpr float kTile = 0.125f;
    const glm::vec2 tile(0.125f, 0.875f);
    ChunkMeshes out;
    Mesh& r = *out.render;
    auto solid = [&terrain](int x, int y, int z) { return terrain.Solid(x, y, z); };
    glm::ivec3 origin = c * Terrain::kChunk;
    blockmesh::ForEachVisibleFace(solid, origin, origin + Terrain::kChunk, origin,
                                  [&](const glm::vec3& p, const blockmesh::Face& f) {
                                      blockmesh::AppendQuad(p, f, r.vertices, r.triangles);
                                      r.uv.insert(r.uv.end(), {tile + glm::vec2(kTile, 0), tile, tile + glm::vec2(kTile),
                                                               tile + glm::vec2(0, kTile)});
                                      Color32 colour = kFaceColours[&f - blockmesh::Faces().data()];
                                      r.colors.insert(r.colors.end(), {colour, colour, colour, colour});
                                      blockmesh::AppendQuad(p, f, out.collision->vertices, out.collision->triangles);
                                  });
    return out;
}

void BM_ChunkMeshingReference(benchmark::State& state) {
    const BenchWorld& w = World();
    Stopwatch clock;
    for (auto _ : state) benchmark::DoNotOptimize(MeshChunk(w.terrain, {1, 0, 1}).collision->triangles.data());
    Finish(state, "rebuild", clock.Nanos(), true);
    state.counters["triangles"] = static_cast<double>(w.rebuildMeshes[0]->triangleCount());
}

// The collision mesh alone: the smallest part of meshing a chunk, for a stricter figure.
void BM_ChunkMeshing_CollisionMeshOnly(benchmark::State& state) {
    const BenchWorld& w = World();
    Stopwatch clock;
    for (auto _ : state) {
        auto mesh = std::make_shared<Mesh>();
        w.terrain.AppendChunk({1, 0, 1}, mesh->vertices, mesh->triangles);
        benchmark::DoNotOptimize(mesh->triangles.data());
    }
    Finish(state, "rebuild-strict", clock.Nanos(), true);
}

double RebuildNanos(benchmark::State& state) {
    BenchWorld& w = World();
    int i = 0;
    Stopwatch clock;
    for (auto _ : state) {
        w.rebuilt->sharedMesh = w.rebuildMeshes[i++ & 1];
        Physics::SyncTransforms();
    }
    return clock.Nanos();
}

void BM_MeshColliderRebuild(benchmark::State& state) { Finish(state, "rebuild", RebuildNanos(state), false); }

void BM_MeshColliderRebuild_AgainstCollisionMeshOnly(benchmark::State& state) {
    Finish(state, "rebuild-strict", RebuildNanos(state), false);
}

// Bullet's own tree build over the same triangles, for comparison with the collider's.
void BM_MeshColliderRebuild_BulletTreeBuild(benchmark::State& state) {
    BenchWorld& w = World();
    Mesh& mesh = *w.rebuildMeshes[0];
    Stopwatch clock;
    for (auto _ : state) {
        btTriangleIndexVertexArray triangles(mesh.triangleCount(), mesh.triangles.data(), 3 * sizeof(int),
                                             static_cast<int>(mesh.vertices.size()),
                                             reinterpret_cast<btScalar*>(mesh.vertices.data()), sizeof(glm::vec3));
        btBvhTriangleMeshShape shape(&triangles, true);
        benchmark::DoNotOptimize(shape.getOptimizedBvh());
    }
    Finish(state, "rebuild", clock.Nanos(), false);
}

// ---- character controller ------------------------------------------------------------------

// Walks straight on at 6 units per second, with gravity, and now and then starts again
// somewhere else.
class Walk {
public:
    // True when the walk starts again; the mover is then to be put at start().
    bool BeginsAgain() {
        if (steps_++ % 400 != 0) return false;
        auto range = [this](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); };
        start_ = {range(20, 76), 30, range(20, 76)};
        float a = range(0, 6.283f);
        direction_ = {std::cos(a), std::sin(a)};
        vy_ = 0;
        return true;
    }
    glm::vec3 start() const { return start_; }
    glm::vec3 Motion() {
        vy_ -= 20 * kStep;
        return glm::vec3(direction_.x * 6, vy_, direction_.y * 6) * kStep;
    }
    void Landed(bool below) {
        if (below) vy_ = 0;
    }

private:
    std::mt19937 rng_{5};
    glm::vec3 start_{0};
    glm::vec2 direction_{1, 0};
    float vy_ = 0;
    int steps_ = 0;
};

// The reference: a box the capsule's size moved one axis at a time, clipped at solid cells.
class VoxelBox {
public:
    glm::vec3 centre{0};
    glm::vec3 half{0.5f, 1, 0.5f};

    // Returns whether it stopped on something below.
    bool Move(const glm::vec3& motion) {
        bool below = false;
        for (int axis : {1, 0, 2}) {
            centre[axis] += motion[axis];
            if (!Overlaps()) continue;
            // Back to the face of the cell it ran into.
            float edge = motion[axis] > 0 ? std::floor(centre[axis] + half[axis]) - half[axis]
                                          : std::ceil(centre[axis] - half[axis]) + half[axis];
            centre[axis] = edge;
            below |= axis == 1 && motion[axis] < 0;
        }
        return below;
    }

private:
    bool Overlaps() const {
        glm::ivec3 lo(glm::floor(centre - half + 1e-4f)), hi(glm::ceil(centre + half - 1e-4f));
        for (int x = lo.x; x < hi.x; ++x)
            for (int y = lo.y; y < hi.y; ++y)
                for (int z = lo.z; z < hi.z; ++z)
                    if (World().Solid(x, y, z + 1)) return true;
        return false;
    }
};

void BM_Move_VoxelBoxReference(benchmark::State& state) {
    World();
    Walk walk;
    VoxelBox box;
    Stopwatch clock;
    for (auto _ : state) {
        if (walk.BeginsAgain()) box.centre = walk.start();
        walk.Landed(box.Move(walk.Motion()));
    }
    Finish(state, "move", clock.Nanos(), true);
}

void BM_Move_CharacterController(benchmark::State& state) {
    BenchWorld& w = World();
    Time::deltaTime = kStep;
    Walk walk;
    int grounded = 0;
    Stopwatch clock;
    for (auto _ : state) {
        if (walk.BeginsAgain()) w.walker->transform()->setPosition(walk.start());
        bool below = HasFlag(w.walker->Move(walk.Motion()), CollisionFlags::Below);
        grounded += below;
        walk.Landed(below);
    }
    Finish(state, "move", clock.Nanos(), false);
    state.counters["grounded_share"] = static_cast<double>(grounded) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_Raycast_VoxelWalkReference);
BENCHMARK(BM_Raycast_Physics);
BENCHMARK(BM_Raycast_SyncOnly);
BENCHMARK(BM_ChunkMeshingReference);
BENCHMARK(BM_MeshColliderRebuild);
BENCHMARK(BM_ChunkMeshing_CollisionMeshOnly);
BENCHMARK(BM_MeshColliderRebuild_AgainstCollisionMeshOnly);
BENCHMARK(BM_MeshColliderRebuild_BulletTreeBuild);
BENCHMARK(BM_Move_VoxelBoxReference);
BENCHMARK(BM_Move_CharacterController);
