// Creature path finding: AStar against the plain open-list reference, on generated worlds.
// - Identical: 10,000 random pairs over two worlds, every path and every expansion order
//   compared (reports how many pairs ended each way; fails on any difference).
// - Limit-bound and found searches: each pair is searched by the reference and by AStar in
//   turn, so both see the same machine load; x_ref is the reference's time over AStar's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "AStarPairs.h"
#include "AStarReference.h"
#include "WorldBenchSupport.h"
#include "creatures/AStar.h"

namespace {

using namespace astarbench;
using Clock = std::chrono::steady_clock;

const BlockGrid& SecondWorld() {
    static const BlockGrid grid =
        GeneratedWorld(8 * worldbench::kChunkSize, worldbench::kHeightChunks * worldbench::kChunkSize, 777);
    return grid;
}

const BlockGrid& WorldOf(int i) { return i == 0 ? worldbench::FinishedWorld(16) : SecondWorld(); }

void BM_AStar_IdenticalToReference(benchmark::State& state) {
    std::map<Outcome, int> outcomes;
    int mismatches = 0, pairs = 0;
    for (auto _ : state) {
        for (int w = 0; w < 2; ++w) {
            const BlockGrid& grid = WorldOf(w);
            for (const Pair& p : RandomPairs(grid, 5000, 11 + w)) {
                std::vector<glm::ivec3> expectedOrder, order;
                auto expected = reference::FindPath(grid, p.start, p.goal, 500, &expectedOrder);
                auto path = AStar::FindPath(grid, p.start, p.goal, 500, &order);
                mismatches += expected != path || expectedOrder != order;
                ++outcomes[Classify(expected.has_value(), expectedOrder.size())];
                ++pairs;
            }
        }
    }
    state.counters["pairs"] = pairs;
    state.counters["found"] = outcomes[Outcome::Found];
    state.counters["unstandable"] = outcomes[Outcome::Unstandable];
    state.counters["exhausted"] = outcomes[Outcome::Exhausted];
    state.counters["limit_bound"] = outcomes[Outcome::LimitBound];
    state.counters["mismatches"] = mismatches;
    if (mismatches) state.SkipWithError("AStar differs from the reference");
}
BENCHMARK(BM_AStar_IdenticalToReference)->Iterations(1)->Unit(benchmark::kMillisecond);

// Up to 200 pairs of the first world that end the given way.
const std::vector<Pair>& PairsThatEnd(Outcome outcome) {
    static std::map<Outcome, std::vector<Pair>> cache;
    auto& pairs = cache[outcome];
    if (!pairs.empty()) return pairs;
    const BlockGrid& grid = WorldOf(0);
    for (const Pair& p : RandomPairs(grid, 4000, 5))
        if (pairs.size() < 200 && Classify(grid, p) == outcome) pairs.push_back(p);
    return pairs;
}

// Each pair by the reference, then by AStar; the manual time is AStar's over all pairs, the
// counters are per search. A few iterations: one reference pass over limit-bound pairs is long.
void SearchBoth(benchmark::State& state, Outcome outcome) {
    const BlockGrid& grid = WorldOf(0);
    const std::vector<Pair>& pairs = PairsThatEnd(outcome);
    double referenceSeconds = 0, fastSeconds = 0;
    int64_t searches = 0;
    for (auto _ : state) {
        double fastThisIteration = 0;
        for (const Pair& p : pairs) {
            auto t0 = Clock::now();
            auto expected = reference::FindPath(grid, p.start, p.goal);
            auto t1 = Clock::now();
            auto path = AStar::FindPath(grid, p.start, p.goal);
            auto t2 = Clock::now();
            benchmark::DoNotOptimize(expected);
            benchmark::DoNotOptimize(path);
            referenceSeconds += std::chrono::duration<double>(t1 - t0).count();
            fastThisIteration += std::chrono::duration<double>(t2 - t1).count();
        }
        fastSeconds += fastThisIteration;
        searches += static_cast<int64_t>(pairs.size());
        state.SetIterationTime(fastThisIteration);
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["ref_us"] = referenceSeconds / static_cast<double>(searches) * 1e6;
    state.counters["astar_us"] = fastSeconds / static_cast<double>(searches) * 1e6;
    state.counters["x_ref"] = referenceSeconds / fastSeconds;
}

void BM_AStar_LimitBound(benchmark::State& state) { SearchBoth(state, Outcome::LimitBound); }
void BM_AStar_Found(benchmark::State& state) { SearchBoth(state, Outcome::Found); }
void BM_AStar_Exhausted(benchmark::State& state) { SearchBoth(state, Outcome::Exhausted); }
BENCHMARK(BM_AStar_LimitBound)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AStar_Found)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AStar_Exhausted)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

}  // namespace
