// Chunk meshing and the visibility scan: the real code against the plain reference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "WorldBenchSupport.h"
#include "WorldReference.h"
#include "world/ChunkMesher.h"

namespace {

using namespace worldbench;
using Clock = std::chrono::steady_clock;

// The values index kCaseNames and match the DenseRange(0, 3) of the registrations, so a new case
// has to be added in all of these places.
enum Case { kAir, kBuried, kSurface, kCheckerboard };
const char* const kCaseNames[] = {"air", "buried", "surface", "checkerboard"};

// Both meshers get the same colours, since the comparison of their meshes would otherwise fail on
// colour alone. Fields not set here keep their defaults.
ChunkColors BenchColors() {
    ChunkColors c;
    c.down = {0.5f, 0.5f, 0.5f, 1}, c.left = {0.7f, 0.7f, 0.7f, 1}, c.back = {0.6f, 0.6f, 0.6f, 1};
    c.shade = {0.2f, 0.2f, 0.2f, 0};
    return c;
}

// Counts the cells of the chunk at cell origin `o` whose id lies in lo..hi, both ends included:
// 13, 13 counts a single id and 1, 255 counts everything but 0.
int CountIn(const BlockGrid& g, glm::ivec3 o, uint8_t lo, uint8_t hi) {
    int n = 0;
    for (int x = 0; x < kChunkSize; ++x)
        for (int y = 0; y < kChunkSize; ++y)
            for (int z = 0; z < kChunkSize; ++z) {
                uint8_t id = g.GetBlock(o.x + x, o.y + y, o.z + z);
                // The comparison yields 0 or 1, which is added directly.
                n += id >= lo && id <= hi;
            }
    return n;
}

// The surface chunk of the default world with the most trees and plants in it.
glm::ivec3 TypicalSurfaceChunk(const BlockGrid& world) {
    glm::ivec3 best{0};
    // Starting below zero lets the first chunk that qualifies win. If none does, `best` stays at
    // the world's corner.
    int bestScore = -1;
    // Indices 1 to 14 leave out the outermost chunks of a world 16 chunks wide, so the chosen
    // chunk has neighbours on its four sides.
    for (int i = 1; i < 15; ++i)
        for (int k = 1; k < 15; ++k)
            for (int j = 2; j < 5; ++j) {
                // Turns chunk indices into the cell coordinates of the chunk's lowest corner,
                // which is what CountIn and the meshers take.
                glm::ivec3 o = glm::ivec3(i, j, k) * kChunkSize;
                int logs = CountIn(world, o, 13, 13), plants = CountIn(world, o, 29, 31);
                if (logs == 0 || plants == 0) continue;
                int score = logs + plants;
                // The strict comparison keeps the earliest chunk on a tie, so the same world gives
                // the same choice each time.
                if (score > bestScore) bestScore = score, best = o;
            }
    return best;
}

// A chunk of the top layer with nothing in it, away from the world's sides.
glm::ivec3 AirChunk(const BlockGrid& world) {
    for (int i = 1; i < 15; ++i)
        for (int k = 1; k < 15; ++k) {
            glm::ivec3 o = glm::ivec3(i, kHeightChunks - 1, k) * kChunkSize;
            // Returns the first chunk holding nothing but id 0. If the search finds none, the
            // corner chunk of the top layer is used, whatever it contains.
            if (CountIn(world, o, 1, 255) == 0) return o;
        }
    return glm::ivec3(0, kHeightChunks - 1, 0) * kChunkSize;
}

// Holds its own copy of the grid, so the checkerboard and the world cases are used in the same
// way.
struct MeshCase {
    BlockGrid grid;
    glm::ivec3 origin{0};
};

// Builds a case on first use and keeps it, so the reference and the real benchmark mesh the same
// cells. References into a std::map survive later insertions.
const MeshCase& CaseOf(int c) {
    static std::map<int, MeshCase> cases;
    auto it = cases.find(c);
    if (it != cases.end()) return it->second;
    MeshCase m;
    const BlockGrid& world = FinishedWorld(16);
    switch (c) {
        case kAir: m.grid = world, m.origin = AirChunk(world); break;
        // A chunk of the lowest layer, well inside the world.
        case kBuried: m.grid = world, m.origin = {128, 0, 128}; break;
        case kSurface: m.grid = world, m.origin = TypicalSurfaceChunk(world); break;
        default:
            // The pattern fills the middle 16 x 16 x 16 cells of a larger grid, leaving a margin
            // on each side. Cells with an even coordinate sum are set, 2048 of 4096, so no two
            // filled cells share a face and none hides another's.
            m.grid = BlockGrid(48, 48);
            m.origin = {16, 16, 16};
            for (int x = 16; x < 32; ++x)
                for (int y = 16; y < 32; ++y)
                    for (int z = 16; z < 32; ++z)
                        if ((x + y + z) % 2 == 0) m.grid.TrySetBlock(x, y, z, 3);
    }
    return cases.emplace(c, std::move(m)).first->second;
}

// Times constructing the reference chunk together with meshing it, and stores the seconds per
// build under "mesh" plus the case name for BM_Mesh_Real.
void BM_Mesh_Reference(benchmark::State& state) {
    const int c = static_cast<int>(state.range(0));
    const MeshCase& m = CaseOf(c);
    size_t faces = 0;
    auto start = Clock::now();
    for (auto _ : state) {
        reference::Chunk chunk(m.grid, m.origin, kChunkSize, GraphicsMode::Fancy, BenchColors());
        faces = chunk.Regenerate().renderFaceCount();
    }
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    RecordReference(std::string("mesh") + kCaseNames[c], s / static_cast<double>(state.iterations()));
    state.SetLabel(kCaseNames[c]);
    state.counters["faces"] = static_cast<double>(faces);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * faces));
}
BENCHMARK(BM_Mesh_Reference)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Mesh_Real(benchmark::State& state) {
    const int c = static_cast<int>(state.range(0));
    const MeshCase& m = CaseOf(c);
    // The mesher lives across iterations while the result does not, so whatever it keeps between
    // builds is reused in the measurement.
    ChunkMesher mesher;
    ChunkMeshData mesh;
    Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        // A fresh result each time, as a chunk hands its lists to new meshes on every rebuild.
        ChunkMeshData fresh;
        mesher.Build(m.grid, m.origin, kChunkSize, GraphicsMode::Fancy, BenchColors(), fresh);
        benchmark::DoNotOptimize(fresh.verts.data());
        // Keeps the last result for the check after the loop. The previous mesh is released here,
        // inside the timed part.
        mesh = std::move(fresh);
    }
    watch.Stop();
    // The reference mesh is built after the stopwatch has stopped, so checking costs the
    // measurement nothing.
    reference::Chunk chunk(m.grid, m.origin, kChunkSize, GraphicsMode::Fancy, BenchColors());
    if (!(mesh == chunk.Regenerate())) state.SkipWithError("mesh differs from the reference");
    const double faces = static_cast<double>(mesh.renderFaceCount());
    state.SetLabel(kCaseNames[c]);
    state.counters["faces"] = faces;
    // The air case can have no faces, which would make this a division by zero.
    if (faces > 0) state.counters["bytes_per_face"] = static_cast<double>(mesh.ByteSize()) / faces;
    state.SetItemsProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * faces));
    ReportSpeedup(state, std::string("mesh") + kCaseNames[c], watch);
}
BENCHMARK(BM_Mesh_Real)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_InvisibleChunk_Reference(benchmark::State& state) {
    const int c = static_cast<int>(state.range(0));
    const MeshCase& m = CaseOf(c);
    // Back from cells to chunk indices, which InvisibleChunk expects. The division is exact
    // because the origins are multiples of the chunk size.
    glm::ivec3 chunk = m.origin / kChunkSize;
    auto start = Clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(reference::InvisibleChunk(m.grid, chunk.x, chunk.y, chunk.z, kChunkSize));
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    RecordReference(std::string("invisible") + kCaseNames[c], s / static_cast<double>(state.iterations()));
    state.SetLabel(kCaseNames[c]);
}
BENCHMARK(BM_InvisibleChunk_Reference)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_InvisibleChunk_Real(benchmark::State& state) {
    const int c = static_cast<int>(state.range(0));
    const MeshCase& m = CaseOf(c);
    glm::ivec3 chunk = m.origin / kChunkSize;
    bool answer = false;
    Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        answer = m.grid.InvisibleChunk(chunk.x, chunk.y, chunk.z, kChunkSize);
        // Without this the compiler could compute the unchanging answer once, or not at all.
        benchmark::DoNotOptimize(answer);
    }
    watch.Stop();
    // The scan reads an unchanged grid, so checking the last answer once is enough, and it happens
    // outside the timing.
    if (answer != reference::InvisibleChunk(m.grid, chunk.x, chunk.y, chunk.z, kChunkSize))
        state.SkipWithError("answer differs from the reference");
    state.SetLabel(std::string(kCaseNames[c]) + (answer ? ", invisible" : ", visible"));
    ReportSpeedup(state, std::string("invisible") + kCaseNames[c], watch);
}
BENCHMARK(BM_InvisibleChunk_Real)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
