// The frame that makes an automatic save point in the creative game (the world record of
// 256 x 80 x 256 cells written to the settings store and committed), against plain frames of
// the same game in the same run; the autosave interval is shortened to every second frame.
// Each round changes a block first, so every save writes a record that differs from the stored
// one, waits (untimed) for the last background save to land, then runs one plain frame and one
// saving frame. The program's save hook is used: the store writes and commits on its own thread. Counters: save_frame_ms and
// plain_frame_ms (medians over the rounds), max_save_frame_ms (the slowest saving frame),
// x_plain (median saving frame over median plain frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "GameBenchRuntime.h"

namespace {

using namespace gamebench;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_AutosaveFrame(benchmark::State& state) {
    DataFolder folder("autosave");
    GameRuntime game;
    game.Load(kCreativeScene);
    if (!game.RunUntilInitialized()) {
        state.SkipWithError("the world did not finish its start-up");
        return;
    }
    game.runtime().saveHooks.push_back([] { engine::Settings::SaveInBackground(); });  // as the program commits
    for (int i = 0; i < 30; ++i) game.TimedFrame();  // streaming settles
    // Every second frame reaches the interval: plain and saving frames alternate.
    game.runtime().autosaveInterval = 1.5 * kFrameDt;
    game.TimedFrame();
    std::vector<double> saving, plain;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World::currentWorld->PlaceBlock(100, 60, 100 + round % 50, static_cast<uint8_t>(round % 2 ? 3 : 0));
        ++round;
        engine::Settings::Save();  // the last save lands first: in play they are minutes apart
        plain.push_back(game.TimedFrame());
        state.ResumeTiming();
        saving.push_back(game.TimedFrame());
    }
    double save = Median(saving), base = Median(plain);
    state.counters["save_frame_ms"] = save * 1e3;
    state.counters["plain_frame_ms"] = base * 1e3;
    state.counters["max_save_frame_ms"] = *std::max_element(saving.begin(), saving.end()) * 1e3;
    state.counters["x_plain"] = base > 0 ? save / base : 0;
}
BENCHMARK(BM_AutosaveFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
