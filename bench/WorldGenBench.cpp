// Generation passes and simplex noise: the real code against the plain reference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "WorldBenchSupport.h"
#include "WorldReference.h"
#include "world/ParallelFor.h"
#include "world/TerrainJob.h"
#include "world/Simplex.h"

namespace {

using namespace worldbench;
using Clock = std::chrono::steady_clock;

// The kernels a case runs: the best of this CPU, the four-lane ones that ARM phones run, or
// the one-lane ones.
enum LaneChoice { kBestLanes, kFourLanes, kOneLane };
// Pairs a getter with a label suffix. The suffix carries its own leading comma because
// BM_AllPasses_Real appends it straight to "threads N"; the best kernels leave it empty.
struct LaneKernels {
    const TerrainKernels& (*kernels)();
    const char* label;
};
// Indexed by LaneChoice, so the rows must stay in that enum's order: 0 best, 1 four lanes, 2 one
// lane.
constexpr LaneKernels kLaneKernels[] = {
    {BestTerrainKernels, ""}, {FourLaneTerrainKernels, ", four lanes"}, {ScalarTerrainKernels, ", one lane"}};
// There is no range check: `lanes` has to be a LaneChoice value from 0 to 2, which the
// registrations below guarantee.
const TerrainKernels& KernelsOf(int lanes) { return kLaneKernels[lanes].kernels(); }
const char* LanesName(int lanes) { return kLaneKernels[lanes].label; }

// One array per axis, the shape simplexMany takes its input in. All four arrays have the same
// length.
struct Points {
    std::vector<float> x, y, z;
    std::vector<float> out;
};

// Built on the first call and shared by the simplex cases. The fixed seed gives the reference and
// the kernels the same points, so their times are comparable.
const Points& NoisePoints() {
    static Points p = [] {
        Points q;
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> d(0.0f, 4000.0f);
        // 65536 points, with x and z drawn from 0 to 4000 and y divided down to 0 to 80. The comma
        // operators fix the draw order as x, y, z.
        for (int i = 0; i < 1 << 16; ++i) q.x.push_back(d(rng)), q.y.push_back(d(rng) / 50), q.z.push_back(d(rng));
        // simplexMany writes through a bare pointer, so the room for its results has to exist
        // beforehand.
        q.out.resize(q.x.size());
        return q;
    }();
    return p;
}

// Times whole batches and stores the seconds per batch under "simplex", the key BM_Simplex3_Many
// reports against. It therefore has to be registered ahead of that case.
void BM_Simplex3_Reference(benchmark::State& state) {
    const Points& p = NoisePoints();
    auto start = Clock::now();
    // DoNotOptimize makes each result count as used; without it the compiler could drop the calls
    // and the loop would time nothing.
    for (auto _ : state)
        for (size_t i = 0; i < p.x.size(); ++i) benchmark::DoNotOptimize(Simplex3(p.x[i], p.y[i], p.z[i]));
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    RecordReference("simplex", s / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * p.x.size()));
}
BENCHMARK(BM_Simplex3_Reference)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Simplex3_Many(benchmark::State& state) {
    // The cast is well defined because the static behind NoisePoints is not const itself. `out` is
    // the buffer meant for writing; the coordinates must stay as they are for the other cases.
    Points& p = const_cast<Points&>(NoisePoints());
    const TerrainKernels& kernels = KernelsOf(static_cast<int>(state.range(0)));
    Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        kernels.simplexMany(p.x.data(), p.y.data(), p.z.data(), p.out.data(), p.x.size());
        // Makes the compiler treat the writes to p.out as observed, so a batch cannot be skipped
        // because the next one overwrites it.
        benchmark::ClobberMemory();
    }
    watch.Stop();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * p.x.size()));
    ReportSpeedup(state, "simplex", watch);
}
// DenseRange includes both ends, so this runs 0, 1 and 2, one case for each LaneChoice.
BENCHMARK(BM_Simplex3_Many)->DenseRange(kBestLanes, kOneLane)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The widest kernels against the eight-lane ones (AVX2), in turns within one case: "x_eight" is
// the eight-lane median time over the widest one's, per batch of 65536 samples.
void BM_Simplex3_WidestAgainstEightLanes(benchmark::State& state) {
    // The AVX2 kernels are requested only when the CPU reports AVX2. A null result from either
    // condition skips the case instead of running instructions the CPU lacks.
    const TerrainKernels* eight = ThisKernelCpu().avx2 ? Avx2TerrainKernels() : nullptr;
    if (!eight) return state.SkipWithError("no eight-lane kernels on this CPU");
    Points& p = const_cast<Points&>(NoisePoints());
    // A second output buffer keeps both results alive for the comparison after the loop.
    std::vector<float> other(p.out.size());
    const TerrainKernels& widest = BestTerrainKernels();
    double ratio = 0;
    for (auto _ : state) {
        // The medians come back in the order of the two lambdas, widest first. With w = 2 and e =
        // 3 the ratio is 1.5, so above 1 the widest kernels win. The last iteration's ratio is the
        // one reported.
        auto [w, e] = InterleavedMedians(
            31, [&] { widest.simplexMany(p.x.data(), p.y.data(), p.z.data(), p.out.data(), p.x.size()); },
            [&] { eight->simplexMany(p.x.data(), p.y.data(), p.z.data(), other.data(), p.x.size()); });
        ratio = e / w;
    }
    // Exact comparison without a tolerance: a kernel of another width must produce equal floats,
    // not merely close ones.
    if (p.out != other) state.SkipWithError("the widest kernels differ from the eight-lane ones");
    state.SetLabel(RunnableTerrainKernels().back().name);
    state.counters["x_eight"] = ratio;
}
// The count is fixed at three because each iteration already interleaves many batches of its own.
BENCHMARK(BM_Simplex3_WidestAgainstEightLanes)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The grids before each pass, made by the reference so every case starts from the same cells.
struct PassInputs {
    // Each grid is the state one pass starts from: `empty` for terrain, `terrain` for ores, `ores`
    // for caves, `caves` for plants. `density` serves the reference ore pass alone.
    BlockGrid empty, terrain, ores, caves;
    std::vector<float> density;
};

// Prepares the inputs once per width and keeps them for the whole run. Later insertions into the
// map leave the returned reference valid, so cases can hold on to it.
const PassInputs& Inputs(int widthChunks) {
    static std::map<int, std::unique_ptr<PassInputs>> cache;
    // operator[] inserts a null pointer for a new width, which the next line tells apart from a
    // filled slot.
    auto& slot = cache[widthChunks];
    if (slot) return *slot;
    slot = std::make_unique<PassInputs>();
    PassInputs& in = *slot;
    in.empty = BlockGrid(widthChunks * kChunkSize, kHeightChunks * kChunkSize);
    in.terrain = in.empty;
    TerrainGenerator gen(in.terrain, kSeed, 0);
    gen.GenerateWorld();
    // Each stage copies the previous grid before changing it, because the passes edit their grid
    // in place and the earlier state is still needed as an input.
    in.ores = in.terrain;
    TerrainGenerator(in.ores, kSeed, 0).SpawnOres();
    in.caves = in.ores;
    TerrainGenerator(in.caves, kSeed, 0).GenerateCaves();
    // Filled through the grid's own Index, so a density and its cell share one offset. The width
    // serves for both x and z, as the world is square in plan.
    in.density.resize(in.empty.size());
    for (int x = 0; x < in.empty.width(); ++x)
        for (int y = 0; y < in.empty.height(); ++y)
            for (int z = 0; z < in.empty.width(); ++z)
                in.density[in.empty.Index(x, y, z)] = TerrainDensityAt(kSeed, in.empty.width(), in.empty.height(), x, y, z);
    return in;
}

// The values index kPassNames and arrive as benchmark arguments, so the enum, the names and the 0
// to 3 loops in the argument functions must change together.
enum Pass { kTerrain, kOres, kCaves, kPlant };
const char* const kPassNames[] = {"terrain", "ores", "caves", "plant"};

// Names the entry that ties a real case to its reference: pass 1 at width 16 gives "ores16".
// BM_AllPasses_Real looks up the same keys.
std::string Key(int pass, int widthChunks) { return std::string(kPassNames[pass]) + std::to_string(widthChunks); }

const BlockGrid& InputOf(const PassInputs& in, int pass) {
    switch (pass) {
        case kTerrain: return in.empty;
        case kOres: return in.terrain;
        case kCaves: return in.ores;
        default: return in.caves;
    }
}

// Applies one pass of the reference in place. Planting draws from the engine's shared random
// state, so that state is seeded first; RunReal does the same, or the two would plant differently.
void RunReference(int pass, BlockGrid& grid, const PassInputs& in) {
    switch (pass) {
        case kTerrain: reference::GenerateWorld(grid, kSeed); break;
        case kOres: reference::SpawnOres(grid, kSeed, in.density); break;
        case kCaves: reference::GenerateCaves(grid, kSeed); break;
        default: engine::Random::InitState(kSeed), reference::Plant(grid, kSeed);
    }
}

void RunReal(int pass, TerrainGenerator& gen) {
    switch (pass) {
        case kTerrain: gen.GenerateWorld(); break;
        case kOres: gen.SpawnOres(); break;
        case kCaves: gen.GenerateCaves(); break;
        default: engine::Random::InitState(kSeed), gen.Plant();
    }
}

// args: pass, world width in chunks
void BM_Pass_Reference(benchmark::State& state) {
    const int pass = static_cast<int>(state.range(0)), width = static_cast<int>(state.range(1));
    const PassInputs& in = Inputs(width);
    double seconds = 0;
    BlockGrid grid;
    for (auto _ : state) {
        state.PauseTiming();
        // The pass changes the grid, so each iteration needs a new copy of the input. Copying
        // while the timer is paused keeps it out of the benchmark's time, and the clock below
        // starts after it.
        grid = InputOf(in, pass);
        state.ResumeTiming();
        auto start = Clock::now();
        RunReference(pass, grid, in);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    RecordReference(Key(pass, width), seconds / static_cast<double>(state.iterations()));
    state.SetLabel(kPassNames[pass]);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * grid.size()));
}

// args: pass, world width in chunks, threads (0: all cores)
void BM_Pass_Real(benchmark::State& state) {
    const int pass = static_cast<int>(state.range(0)), width = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    const PassInputs& in = Inputs(width);
    BlockGrid grid;
    // The expected grid is computed once, before the loop and outside the stopwatch, then compared
    // with what the last iteration left.
    BlockGrid expected = InputOf(in, pass);
    RunReference(pass, expected, in);
    Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        grid = InputOf(in, pass);
        // Constructed while paused, so the generator's set-up is not counted here, whereas
        // BM_AllPasses_Real does count it.
        TerrainGenerator gen(grid, kSeed, threads);
        // The ore pass takes the terrain pass's marks; they come from an untimed terrain pass.
        if (pass == kOres) gen.GenerateWorld();
        state.ResumeTiming();
        watch.Start();
        RunReal(pass, gen);
        watch.Stop();
    }
    if (!(grid == expected)) state.SkipWithError("grid differs from the reference");
    state.SetLabel(std::string(kPassNames[pass]) + ", threads " + std::to_string(threads ? threads : HardwareThreads()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * grid.size()));
    ReportSpeedup(state, Key(pass, width), watch);
}

// All four passes from an empty grid: the start-up's cost.
// args: world width in chunks, threads (0: all cores), lanes
void BM_AllPasses_Real(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
    const int lanes = static_cast<int>(state.range(2));
    BlockGrid grid;
    Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        // Allocating the empty grid is not timed; constructing the generator and running its
        // passes are.
        grid = BlockGrid(width * kChunkSize, kHeightChunks * kChunkSize);
        state.ResumeTiming();
        watch.Start();
        TerrainGenerator gen(grid, kSeed, threads, &KernelsOf(lanes));
        gen.GenerateAll();
        watch.Stop();
    }
    if (!(grid == FinishedWorld(width))) state.SkipWithError("grid differs from the finished world");
    state.SetLabel("threads " + std::to_string(threads ? threads : HardwareThreads()) + LanesName(lanes));
    std::string key = "all" + std::to_string(width);
    auto& refs = ReferenceSeconds();
    double total = 0;
    // The reference for the full run is the sum of the four single-pass references at this width.
    // A pass without a record adds 0, so the sum is complete only if all four ran. Testing with
    // count first avoids inserting empty entries.
    for (int p = 0; p < 4; ++p) total += refs.count(Key(p, width)) ? refs[Key(p, width)] : 0;
    RecordReference(key, total);
    ReportSpeedup(state, key, watch);
}

void PassArgs(benchmark::internal::Benchmark* b) {
    for (int width : {16, 32})
        for (int pass = 0; pass < 4; ++pass) b->Args({pass, width});
}
void RealPassArgs(benchmark::internal::Benchmark* b) {
    // Per width, three passes at three thread counts plus planting at one: 10 cases, 20 in total.
    for (int width : {16, 32})
        for (int pass = 0; pass < 4; ++pass)
            for (int threads : {1, 2, 0}) {
                if (pass == kPlant && threads != 1) continue;  // sequential by design
                b->Args({pass, width, threads});
            }
}
void AllPassArgs(benchmark::internal::Benchmark* b) {
    // Six cases with the best kernels, then four at width 16 with the narrower ones, which makes
    // 10.
    for (int width : {16, 32})
        for (int threads : {1, 2, 0}) b->Args({width, threads, kBestLanes});
    for (int lanes : {kFourLanes, kOneLane})
        for (int threads : {1, 2}) b->Args({16, threads, lanes});
}

// Benchmarks run in registration order by default, so the references come first and the real cases
// find their times recorded.
BENCHMARK(BM_Pass_Reference)->Apply(PassArgs)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Pass_Real)->Apply(RealPassArgs)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllPasses_Real)->Apply(AllPassArgs)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_GridMemory(benchmark::State& state) {
    const BlockGrid& grid = FinishedWorld(16);
    for (auto _ : state) benchmark::DoNotOptimize(grid.data());
    // Allocated bytes over logical cells: 1 means one byte per cell with no padding, and a larger
    // value shows the overhead.
    state.counters["bytes_per_cell"] = static_cast<double>(grid.cells().Count() * sizeof(uint8_t)) / static_cast<double>(grid.size());
    state.counters["grid_MiB"] = static_cast<double>(grid.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_GridMemory)->Iterations(1);

}  // namespace
