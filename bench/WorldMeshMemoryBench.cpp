// What the chunk meshes of the creative game's default world hold once the start-up chunks
// around the player are built and streaming has had ten seconds: the render and collision
// lists on the CPU, the GPU buffers they fill, and the physics' own copy with its tree.
// Counters: bytes per rendered face for each, and the totals in MiB. The time is the frames'.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include "GameBenchRuntime.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/MeshTree.h"
#include "engine/render/gl/GlMeshCache.h"
#include "world/Chunk.h"

namespace {

using namespace gamebench;

constexpr int kStreamingFrames = 300;

template <class List>
double Heap(const List& list) {
    return static_cast<double>(list.capacity() * sizeof(typename List::value_type));
}

double Lists(const engine::Mesh& m) {
    return Heap(m.vertices) + Heap(m.triangles) + Heap(m.uv) + Heap(m.colors) + Heap(m.normals) + Heap(m.tangents);
}

struct MeshMemory {
    double renderFaces = 0, collisionFaces = 0;
    double renderLists = 0, collisionLists = 0, gpu = 0, physics = 0;
    int chunks = 0;
};

// The shape the physics builds from a collision mesh: its index copy (and a vertex copy when
// scaled) and its tree.
double PhysicsBytes(const std::shared_ptr<engine::Mesh>& collision) {
    engine::ShapeDesc desc;
    desc.kind = engine::ShapeKind::Mesh;
    desc.mesh = collision.get();
    engine::BuiltShape shape = engine::BuildShape(desc, collision);
    double bytes = Heap(shape.scaled) + Heap(shape.indices);
    if (shape.tree)
        bytes += static_cast<double>(shape.tree->getQuantizedNodeArray().capacity() * sizeof(btQuantizedBvhNode) +
                                     shape.tree->getSubtreeInfoArray().capacity() * sizeof(btBvhSubtreeInfo));
    return bytes;
}

MeshMemory Measure(const World& world) {
    MeshMemory m;
    for (int x = 0; x < world.worldWidth; ++x)
        for (int y = 0; y < world.worldHeight; ++y)
            for (int z = 0; z < world.worldWidth; ++z) {
                const Chunk* chunk = world.chunks(x, y, z).get();
                if (!chunk || !chunk->mesh || !chunk->coll_mesh) continue;
                ++m.chunks;
                m.renderFaces += static_cast<double>(chunk->mesh->vertices.size()) / 4;
                m.collisionFaces += static_cast<double>(chunk->coll_mesh->vertices.size()) / 4;
                m.renderLists += Lists(*chunk->mesh);
                m.collisionLists += Lists(*chunk->coll_mesh);
                m.gpu += static_cast<double>(engine::GlMeshCache::UploadBytes(*chunk->mesh));
                m.physics += PhysicsBytes(chunk->coll_mesh);
            }
    return m;
}

void BM_DefaultWorld_ChunkMeshMemory(benchmark::State& state) {
    DataFolder folder("mesh-memory");
    GameRuntime game;
    double seconds = game.Load(kCreativeScene);
    if (!game.RunUntilInitialized()) {
        state.SkipWithError("the world never initialized");
        return;
    }
    for (int i = 0; i < kStreamingFrames; ++i) seconds += game.TimedFrame();
    MeshMemory m;
    for (auto _ : state) {
        m = Measure(*World::currentWorld);
        state.SetIterationTime(seconds);
    }
    if (m.renderFaces == 0) {
        state.SkipWithError("no chunk was meshed");
        return;
    }
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["chunks"] = m.chunks;
    state.counters["render_faces"] = m.renderFaces;
    state.counters["collision_faces"] = m.collisionFaces;
    state.counters["cpu_bytes_per_face"] = (m.renderLists + m.collisionLists) / m.renderFaces;
    state.counters["gpu_bytes_per_face"] = m.gpu / m.renderFaces;
    state.counters["physics_bytes_per_face"] = m.physics / m.renderFaces;
    state.counters["cpu_MiB"] = (m.renderLists + m.collisionLists) / kMiB;
    state.counters["gpu_MiB"] = m.gpu / kMiB;
    state.counters["physics_MiB"] = m.physics / kMiB;
    state.counters["total_MiB"] = (m.renderLists + m.collisionLists + m.gpu + m.physics) / kMiB;
}
BENCHMARK(BM_DefaultWorld_ChunkMeshMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
