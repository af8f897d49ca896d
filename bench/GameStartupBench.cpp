// Start-up of the creative and the survival game, headless, from scene load to worldInitialized, for a new world
// and for one loaded from its record. The frames follow a 30 fps clock: each frame's game step
// is the longer of 1/30 s and the real time of the frame before it, as a capped game loop
// would give, so a slow frame uses up the delays as it would on screen.
// Counters: game_s, frames, wall_ms (the player's wait on that clock), beyond_ms (the wait
// past the start-up chain's delays), work_ms (the run time of the scene load and the frames, the
// benchmark's time), load_ms (the scene load alone), max_frame_ms (the longest frame),
// ref_ms (loading an empty scene and stepping it as many frames) and x_ref (work over ref).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "GameBenchRuntime.h"
#include "engine/core/Time.h"

namespace {

using namespace gamebench;

// The start-up chain's delays: before the first pass, between the passes, before the start
// chunks and before the player is put on the ground.
constexpr double kFirstPassDelay = 2.0, kStartChunksDelay = 1.0, kFloorPlayerDelay = 1.75;
constexpr double kPassDelays = 0.05 + 0.25 + 0.25;
constexpr double kNewWorldDelays = kFirstPassDelay + kPassDelays + kStartChunksDelay + kFloorPlayerDelay;
constexpr double kLoadedWorldDelays = kFirstPassDelay + kStartChunksDelay + kFloorPlayerDelay;
constexpr double kMaxGameSeconds = 15;

struct StartupRun {
    bool initialized = false;
    bool fromSaveFile = false;
    int frames = 0;
    double gameSeconds = 0;
    double workSeconds = 0;
    double wallSeconds = 0;  // on the 30 fps clock
    double maxFrameSeconds = 0;
    double loadSeconds = 0;
};

StartupRun RunStartup(GameRuntime& game, const std::string& scene) {
    StartupRun run;
    float dt = kFrameDt;
    // The scene is built before the clock's first frame, as the game does it; the player waits for it all the same.
    run.loadSeconds = game.Load(scene);
    run.workSeconds = run.wallSeconds = run.loadSeconds;
    while (!run.initialized && run.gameSeconds < kMaxGameSeconds) {
        double work = game.TimedFrame(dt);
        ++run.frames;
        run.workSeconds += work;
        run.maxFrameSeconds = std::max(run.maxFrameSeconds, work);
        run.wallSeconds += std::max<double>(kFrameDt, work);
        run.gameSeconds = engine::Time::time;
        run.initialized = GameRuntime::WorldInitialized();
        dt = static_cast<float>(std::max<double>(kFrameDt, work));
    }
    run.fromSaveFile = World::currentWorld && World::currentWorld->worldIsFromSaveFile;
    return run;
}

StartupRun RunStartupInFreshRuntime(const std::string& scene) {
    GameRuntime game;
    return RunStartup(game, scene);
}

double EmptySceneSeconds(int frames) {
    GameRuntime game;
    double seconds = game.Load(kEmptyScene);
    for (int i = 0; i < frames; ++i) seconds += game.TimedFrame();
    return seconds;
}

// Sums over the iterations, reported as averages per start-up.
struct Totals {
    double gameSeconds = 0, frames = 0, wallSeconds = 0, beyondSeconds = 0, workSeconds = 0, maxFrameSeconds = 0;
    double loadSeconds = 0;
    double referenceSeconds = 0, ratio = 0;

    void Add(const StartupRun& run, double delays, double reference) {
        gameSeconds += run.gameSeconds;
        frames += run.frames;
        wallSeconds += run.wallSeconds;
        beyondSeconds += run.wallSeconds - delays;
        workSeconds += run.workSeconds;
        maxFrameSeconds += run.maxFrameSeconds;
        loadSeconds += run.loadSeconds;
        referenceSeconds += reference;
        ratio += run.workSeconds / reference;
    }
    void Report(benchmark::State& state) const {
        auto avg = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
        state.counters["game_s"] = avg(gameSeconds);
        state.counters["frames"] = avg(frames);
        state.counters["wall_ms"] = avg(wallSeconds * 1e3);
        state.counters["beyond_ms"] = avg(beyondSeconds * 1e3);
        state.counters["work_ms"] = avg(workSeconds * 1e3);
        state.counters["max_frame_ms"] = avg(maxFrameSeconds * 1e3);
        state.counters["load_ms"] = avg(loadSeconds * 1e3);
        state.counters["ref_ms"] = avg(referenceSeconds * 1e3);
        state.counters["x_ref"] = avg(ratio);
    }
};

// Times one start-up per iteration; `prepare` readies the data folder before each.
template <class Prepare>
void MeasureStartups(benchmark::State& state, const std::string& scene, bool fromSaveFile, double delays, Prepare prepare) {
    Totals totals;
    for (auto _ : state) {
        auto folder = prepare();
        StartupRun run = RunStartupInFreshRuntime(scene);
        if (!run.initialized || run.fromSaveFile != fromSaveFile) {
            state.SkipWithError(run.initialized ? "the world did not start as expected" : "the world never initialized");
            return;
        }
        state.SetIterationTime(run.workSeconds);
        totals.Add(run, delays, EmptySceneSeconds(run.frames));
    }
    totals.Report(state);
}

void NewWorld(benchmark::State& state, const std::string& scene) {
    MeasureStartups(state, scene, false, kNewWorldDelays, [] { return std::make_unique<DataFolder>("startup-new"); });
}

// A first run plays to the start and quits, so that the world (and in survival the player and
// the bag) are saved; each measured start continues from there.
void LoadedWorld(benchmark::State& state, const std::string& scene) {
    DataFolder folder("startup-loaded");
    {
        GameRuntime first;
        if (!RunStartup(first, scene).initialized) {
            state.SkipWithError("the first world never initialized");
            return;
        }
        first.Quit();
    }
    MeasureStartups(state, scene, true, kLoadedWorldDelays, [] { return std::unique_ptr<DataFolder>(); });
}

void BM_Startup_NewWorld(benchmark::State& state) { NewWorld(state, kCreativeScene); }
BENCHMARK(BM_Startup_NewWorld)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Startup_LoadedWorld(benchmark::State& state) { LoadedWorld(state, kCreativeScene); }
BENCHMARK(BM_Startup_LoadedWorld)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Startup_SurvivalNewGame(benchmark::State& state) { NewWorld(state, "main"); }
BENCHMARK(BM_Startup_SurvivalNewGame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Startup_SurvivalContinued(benchmark::State& state) { LoadedWorld(state, "main"); }
BENCHMARK(BM_Startup_SurvivalContinued)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
