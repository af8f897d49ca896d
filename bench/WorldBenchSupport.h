#pragma once
// Shared pieces of the world benchmarks: worlds generated once, and the speed-up counter
// that divides the reference's time (measured earlier in the same run) by the real one's.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "world/BlockGrid.h"
#include "world/TerrainGenerator.h"

namespace worldbench {

inline constexpr int kSeed = 12345;
inline constexpr int kChunkSize = 16;
inline constexpr int kHeightChunks = 5;

// The finished world of `widthChunks` x 5 chunks for seed kSeed, generated once.
inline const BlockGrid& FinishedWorld(int widthChunks) {
    static std::map<int, std::unique_ptr<BlockGrid>> worlds;
    auto& slot = worlds[widthChunks];
    if (!slot) {
        slot = std::make_unique<BlockGrid>(widthChunks * kChunkSize, kHeightChunks * kChunkSize);
        TerrainGenerator gen(*slot, kSeed, 0);
        gen.GenerateWorld();
        gen.SpawnOres();
        gen.GenerateCaves();
        engine::Random::InitState(kSeed);
        gen.Plant();
    }
    return *slot;
}

// Seconds per iteration of each reference case, filled as the reference benchmarks run.
inline std::map<std::string, double>& ReferenceSeconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

inline void RecordReference(const std::string& key, double secondsPerIteration) {
    ReferenceSeconds()[key] = secondsPerIteration;
}

// Adds "x_ref": how many times faster than the reference this case ran (needs real time).
inline void ReportSpeedup(benchmark::State& state, const std::string& key) {
    auto it = ReferenceSeconds().find(key);
    if (it == ReferenceSeconds().end()) return;
    state.counters["x_ref"] =
        benchmark::Counter(it->second * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace worldbench
