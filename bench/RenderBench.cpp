// The viewer's frames: draw calls and buffer uploads per frame as the backend counts them,
// and frame times against a reference that uploads every chunk mesh again each frame (what
// a renderer without mesh versions would do). Null backend (the CPU side alone) and GL in
// an offscreen window, per graphics mode.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"
#include "scenes/ViewerControls.h"
#include "scenes/ViewerScene.h"

namespace {

using namespace engine;

struct FrameCost {
    double wall = 0, cpu = 0;  // seconds per frame; cpu: the main thread's
};

std::map<std::string, FrameCost>& ReferenceCosts() {
    static std::map<std::string, FrameCost> costs;
    return costs;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct ViewerRun {
    std::unique_ptr<Window> window;
    std::unique_ptr<Runtime> runtime;
    std::shared_ptr<RenderSystem> render;
};

bool Start(ViewerRun& r, bool gl, const std::string& start, glm::ivec2 size) {
    setenv("BLOCKWORLD_VIEWER", start.c_str(), 1);
    Debug::printLevel = LogLevel::Warning;
    if (gl) {
        WindowOptions o;
        o.width = size.x;
        o.height = size.y;
        o.hidden = o.offscreen = true;
        o.vsync = false;
        if (!(r.window = Window::Open(o))) return false;
    }
    Screen::width = size.x;
    Screen::height = size.y;
    r.runtime = std::make_unique<Runtime>();
    r.render = RenderSystem::ForWindow(r.window.get());
    r.runtime->AddSystem(r.render);
    r.runtime->RegisterScene("viewer", scenes::BuildViewerScene);
    r.runtime->LoadSceneNow("viewer");
    return true;
}

void ViewerFrame(benchmark::State& state, bool gl, std::string start, glm::ivec2 size, bool reference) {
    ViewerRun r;
    if (!Start(r, gl, start, size)) {
        state.SkipWithError("no GL context");
        return;
    }
    r.runtime->Frame(1.0f / 60.0f);
    RenderStats first = r.render->stats();
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (MeshFilter* f : FindObjectsOfType<MeshFilter>()) meshes.push_back(f->sharedMesh);

    RenderStats sum;
    auto begin = std::chrono::steady_clock::now();
    double cpuBegin = ThreadCpuSeconds();
    for (auto _ : state) {
        if (reference)
            for (auto& m : meshes) m->MarkChanged();
        r.runtime->Frame(1.0f / 60.0f);
        if (gl) glFinish();
        sum += r.render->stats();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    double cpuSeconds = ThreadCpuSeconds() - cpuBegin;
    double frames = static_cast<double>(state.iterations());
    state.counters["draws"] = sum.drawCalls / frames;
    state.counters["mesh_uploads"] = sum.meshUploads / frames;
    state.counters["texture_uploads"] = sum.textureUploads / frames;
    state.counters["triangles"] = sum.triangles / frames;
    state.counters["post_passes"] = sum.postPasses / frames;
    state.counters["first_mesh_uploads"] = first.meshUploads;
    state.counters["first_texture_uploads"] = first.textureUploads;
    state.counters["chunks"] = static_cast<double>(meshes.size());

    // The reference runs first; the real one reports how many times faster it is, in wall
    // time and in the main thread's time (the software rasteriser works on other threads).
    std::string key = start + " " + std::to_string(size.x);
    if (frames <= 0) return;
    FrameCost cost{seconds / frames, cpuSeconds / frames};
    if (reference) {
        ReferenceCosts()[key] = cost;
    } else if (auto it = ReferenceCosts().find(key); it != ReferenceCosts().end() && cost.wall > 0 && cost.cpu > 0) {
        state.counters["x_ref"] = it->second.wall / cost.wall;
        state.counters["x_ref_cpu"] = it->second.cpu / cost.cpu;
    }
}

// Balanced and quality in turns in one window and view: blocks of frames per mode (after two
// frames that take the mode's new meshes), so both see the same load. "quality_over_balanced"
// is the quality mode's frame rate over the balanced one's, from the median frame of each.
// walking: the camera moves at walking speed and turns a little every frame, so no effect
// can rest on an unchanged view.
void ViewerModesInTurns(benchmark::State& state, glm::ivec2 size, bool walking) {
    ViewerRun r;
    if (!Start(r, true, "fancy,day", size)) return state.SkipWithError("no GL context");
    auto* controls = FindObjectOfType<scenes::ViewerControls>();
    if (!controls) return state.SkipWithError("no viewer controls");
    std::map<GraphicsMode, std::vector<double>> frames;
    Transform* eye = controls->camera ? controls->camera->transform() : nullptr;
    auto frame = [&] {
        if (walking && eye) {
            eye->setPosition(eye->position() + eye->forward() * (4.3f / 60.0f));
            eye->Rotate({0, 0.5f, 0});
        }
        auto start = std::chrono::steady_clock::now();
        r.runtime->Frame(1.0f / 60.0f);
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state)
        for (GraphicsMode mode : {GraphicsMode::Fancy, GraphicsMode::Insane}) {
            controls->SetMode(mode);
            frame(), frame();
            for (int i = 0; i < 4; ++i) frames[mode].push_back(frame());
        }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double balanced = median(frames[GraphicsMode::Fancy]), quality = median(frames[GraphicsMode::Insane]);
    state.counters["balanced_ms"] = balanced * 1e3;
    state.counters["quality_ms"] = quality * 1e3;
    state.counters["quality_over_balanced"] = balanced / quality;
}

}  // namespace

constexpr glm::ivec2 kScreen{1280, 720}, kSmall{320, 180};

BENCHMARK_CAPTURE(ViewerModesInTurns, Gl1280x720Standing, glm::ivec2(1280, 720), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK_CAPTURE(ViewerModesInTurns, Gl1280x720Walking, glm::ivec2(1280, 720), true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

// The null backend counts what the GL backend would do; no timing reference is needed there.
BENCHMARK_CAPTURE(ViewerFrame, NullFancyDay, false, "fancy,day", kScreen, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ViewerFrame, NullInsaneDay, false, "insane,day", kScreen, false)->Unit(benchmark::kMillisecond);

#define VIEWER_BENCH(name, start, size)                                                                 \
    BENCHMARK_CAPTURE(ViewerFrame, name##_Reference, true, start, size, true)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(ViewerFrame, name, true, start, size, false)->Unit(benchmark::kMillisecond)

VIEWER_BENCH(GlFastDay, "fast,day", kScreen);
VIEWER_BENCH(GlFancyDay, "fancy,day", kScreen);
VIEWER_BENCH(GlInsaneDay, "insane,day", kScreen);
VIEWER_BENCH(GlInsaneNight, "insane,night", kScreen);
// A small window, where drawing pixels costs little and buffer uploads show.
VIEWER_BENCH(GlFancyDaySmall, "fancy,day", kSmall);
VIEWER_BENCH(GlInsaneDaySmall, "insane,day", kSmall);
