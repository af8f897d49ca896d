// Chunk streaming of the creative game while the player walks a straight line across the world
// at walking speed, headless at 30 frames a second. Each frame is timed and sorted: a spawn
// frame creates a chunk or builds a new chunk's first mesh (its Start, a frame later); every
// other frame is the reference. Counters give mean, p95 and max in ms of both kinds, and x_ref,
// the spawn frames' mean over the others'.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "GameBenchRuntime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "player/PlayerController.h"
#include "world/Chunk.h"

namespace {

using namespace gamebench;

// From half a chunk inside the west edge to half a chunk inside the east edge, along the middle.
constexpr float kWalkFrom = 8, kWalkTo = 248, kWalkZ = 128;
constexpr float kCapsuleHalfHeight = 0.9f;
// Before the walk, the streaming around the starting point runs until it has been quiet this long.
constexpr int kQuietFrames = 90, kMaxSettleFrames = 1800;

struct ChunkCounts {
    int created = 0;
    int meshed = 0;
    bool operator==(const ChunkCounts&) const = default;
};

ChunkCounts CountChunks(const World& world) {
    ChunkCounts counts;
    for (int x = 0; x < world.worldWidth; ++x)
        for (int y = 0; y < world.worldHeight; ++y)
            for (int z = 0; z < world.worldWidth; ++z) {
                const Chunk* chunk = world.chunks(x, y, z).get();
                if (!chunk) continue;
                ++counts.created;
                if (chunk->initialized) ++counts.meshed;
            }
    return counts;
}

// Where the capsule stands on the highest cell under its footprint at (x, z); cell z spans z - 1 to z.
glm::vec3 OnGround(const World& world, float x, float z) {
    int ground = 0;
    for (float dx : {-0.3f, 0.3f})
        for (float dz : {-0.3f, 0.3f})
            ground = std::max(ground, world.world->TopSolidY(static_cast<int>(std::floor(x + dx)),
                                                             static_cast<int>(std::floor(z + dz)) + 1));
    return {x, static_cast<float>(ground + 1) + kCapsuleHalfHeight + 0.01f, z};
}

struct FrameTimes {
    std::vector<double> spawning, other;
    int chunksCreated = 0;
    int mostCreatedInAFrame = 0;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(std::ceil(p * static_cast<double>(v.size() - 1)))];
}

double Sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

double Mean(const std::vector<double>& v) { return v.empty() ? 0 : Sum(v) / static_cast<double>(v.size()); }

void ReportKind(benchmark::State& state, const std::string& kind, const std::vector<double>& ms) {
    state.counters[kind + "_n"] = static_cast<double>(ms.size());
    state.counters[kind + "_mean_ms"] = Mean(ms);
    state.counters[kind + "_p95_ms"] = Percentile(ms, 0.95);
    state.counters[kind + "_max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

void Settle(GameRuntime& game, const World& world) {
    ChunkCounts last = CountChunks(world);
    for (int frame = 0, quiet = 0; frame < kMaxSettleFrames && quiet < kQuietFrames; ++frame) {
        game.TimedFrame();
        ChunkCounts now = CountChunks(world);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}

// Walks the player along +x across the world, setting its position every frame.
FrameTimes Walk(GameRuntime& game, World& world, engine::Transform& player, float speed) {
    FrameTimes times;
    const int frames = static_cast<int>((kWalkTo - kWalkFrom) / (speed * kFrameDt));
    ChunkCounts before = CountChunks(world);
    for (int i = 1; i <= frames; ++i) {
        player.setPosition(OnGround(world, kWalkFrom + speed * kFrameDt * static_cast<float>(i), kWalkZ));
        double ms = game.TimedFrame() * 1e3;
        ChunkCounts after = CountChunks(world);
        (after == before ? times.other : times.spawning).push_back(ms);
        times.chunksCreated += after.created - before.created;
        times.mostCreatedInAFrame = std::max(times.mostCreatedInAFrame, after.created - before.created);
        before = after;
    }
    return times;
}

void BM_Streaming_WalkAcrossWorld(benchmark::State& state) {
    DataFolder folder("streaming");
    GameRuntime game;
    game.Load(kCreativeScene);
    engine::GameObject* body = engine::GameObject::Find("player");
    if (!game.RunUntilInitialized() || !body) {
        state.SkipWithError("the world never initialized");
        return;
    }
    World& world = *World::currentWorld;
    engine::Transform& player = *body->transform();
    const float speed = body->GetComponent<PlayerController>()->m_WalkSpeed;
    player.setPosition(OnGround(world, kWalkFrom, kWalkZ));
    Settle(game, world);

    for (auto _ : state) {
        FrameTimes times = Walk(game, world, player, speed);
        state.SetIterationTime((Sum(times.spawning) + Sum(times.other)) / 1e3);
        ReportKind(state, "spawn", times.spawning);
        ReportKind(state, "ref", times.other);
        state.counters["chunks"] = times.chunksCreated;
        state.counters["most_chunks_in_a_frame"] = times.mostCreatedInAFrame;
        if (Mean(times.other) > 0) state.counters["x_ref"] = Mean(times.spawning) / Mean(times.other);
    }
}
BENCHMARK(BM_Streaming_WalkAcrossWorld)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
