#pragma once
// Shared pieces of the world benchmarks: worlds generated once, and the speed-up counter
// that divides the reference's time (measured earlier in the same run) by the real one's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
        gen.GenerateAll();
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

// Wall time of the measured parts of a benchmark loop.
class Stopwatch {
public:
    void Start() { start_ = std::chrono::steady_clock::now(); }
    void Stop() { seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    double seconds() const { return seconds_; }

private:
    std::chrono::steady_clock::time_point start_;
    double seconds_ = 0;
};

// Adds "x_ref": the reference's seconds per iteration over this case's.
inline void ReportSpeedup(benchmark::State& state, const std::string& key, const Stopwatch& watch) {
    auto it = ReferenceSeconds().find(key);
    if (it == ReferenceSeconds().end() || watch.seconds() <= 0) return;
    state.counters["x_ref"] = it->second * static_cast<double>(state.iterations()) / watch.seconds();
}

// Runs `a` and `b` in turns, `rounds` times each, and returns the median seconds of each:
// the same statistic on both sides, measured under the same load.
template <class A, class B>
std::pair<double, double> InterleavedMedians(int rounds, A&& a, B&& b) {
    std::vector<double> as, bs;
    auto time = [](auto& run) {
        auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (int r = 0; r < rounds; ++r) as.push_back(time(a)), bs.push_back(time(b));
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return {median(as), median(bs)};
}

}  // namespace worldbench
