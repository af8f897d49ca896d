// The viewer's frames: draw calls and buffer uploads per frame as the backend counts them,
// and frame times against a reference that uploads every chunk mesh again each frame (what
// a renderer without mesh versions would do). Null backend (the CPU side alone) and GL in
// an offscreen window, per graphics mode.
#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "engine/render/Animation.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "scenes/ViewerControls.h"
#include "scenes/ViewerScene.h"

namespace {

using namespace engine;

constexpr glm::ivec2 kViewerScreen{1280, 720};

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

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A block-sized box, as a walking animal is about, lit like the creatures are.
GameObject* AddMover(Transform& eye) {
    auto mesh = std::make_shared<Mesh>();
    for (int face = 0; face < 6; ++face) {
        int axis = face / 2;
        float side = face % 2 ? 0.5f : -0.5f;
        glm::vec3 n(0), u(0), v(0);
        n[axis] = side;
        u[(axis + 1) % 3] = 0.5f;
        v[(axis + 2) % 3] = 0.5f;
        int base = static_cast<int>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(), {n - u - v, n + u - v, n + u + v, n - u + v});
        mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3, base, base + 2,
                                                       base + 1, base, base + 3, base + 2});
    }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    auto* obj = GameObject::Create("mover");
    obj->transform()->setPosition(eye.position() + eye.forward() * 10.0f);
    obj->AddComponent<MeshFilter>()->sharedMesh = mesh;
    obj->AddComponent<MeshRenderer>()->setSharedMaterial(Material::Create(ShaderKind::Lit));
    return obj;
}

// The balanced viewer at 1280x720 in GL while one block-sized thing walks across the view,
// in turns: every frame drawn in full, only the changed rectangle redrawn over the kept
// picture, only the interface changing (the kept picture copied, the interface drawn over
// it), and nothing changing, so nothing drawn. Process CPU per frame (the
// software rasteriser's threads included) and wall time, medians of the blocks of each way.
void ViewerOneThingMoves(benchmark::State& state) {
    ViewerRun r;
    if (!Start(r, true, "fancy,day", kViewerScreen)) return state.SkipWithError("no GL context");
    r.runtime->AddSystem(std::make_shared<ui::UiSystem>());  // the interface is drawn over every drawn frame
    auto* controls = FindObjectOfType<scenes::ViewerControls>();
    if (!controls || !controls->camera) return state.SkipWithError("no viewer camera");
    GameObject* mover = AddMover(*controls->camera->transform());
    // The viewer's bobbing showpiece, its timed bursts of crumbs and the bar counting down to
    // them would change frames in every way: only the mover moves.
    for (Animation* a : FindObjectsOfType<Animation>()) a->setEnabled(false);
    controls->burstPeriod = 1e9f;
    controls->burstBar = nullptr;
    const glm::vec3 home = mover->transform()->position(), across = controls->camera->transform()->right();
    enum Way { Full, Clipped, InterfaceOnly, Still };
    std::map<Way, std::vector<double>> cpu, wall;
    int t = 0;
    auto frame = [&](Way way) {
        if (way == InterfaceOnly && controls->fpsText) controls->fpsText->text = "FPS: " + std::to_string(++t % 100);
        if (way == Full || way == Clipped) mover->transform()->setPosition(home + across * std::sin(static_cast<float>(++t) * 0.05f));
        double c0 = ProcessCpuSeconds();
        auto w0 = std::chrono::steady_clock::now();
        r.runtime->Frame(1.0f / 60.0f);
        glFinish();
        return std::pair(ProcessCpuSeconds() - c0, std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count());
    };
    RenderStats clippedStats, fullStats;
    double clippedShare = 0;
    for (auto _ : state)
        for (Way way : {Full, Clipped, InterfaceOnly, Still}) {
            r.render->SetSkipUnchangedFrames(way != Full);
            frame(Full), frame(Full);
            for (int i = 0; i < 6; ++i) {
                auto [c, w] = frame(way);
                cpu[way].push_back(c);
                wall[way].push_back(w);
                if (way == Full || way == Clipped) (way == Full ? fullStats : clippedStats) += r.render->stats();
                if (way == Clipped) clippedShare += r.render->clipThisFrame() ? 1 : 0;
            }
        }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["full_cpu_ms"] = median(cpu[Full]) * 1e3;
    state.counters["clipped_cpu_ms"] = median(cpu[Clipped]) * 1e3;
    state.counters["interface_only_cpu_ms"] = median(cpu[InterfaceOnly]) * 1e3;
    state.counters["still_cpu_ms"] = median(cpu[Still]) * 1e3;
    state.counters["full_over_clipped_cpu"] = median(cpu[Full]) / median(cpu[Clipped]);
    state.counters["full_over_clipped_wall"] = median(wall[Full]) / median(wall[Clipped]);
    state.counters["clipped_share"] = clippedShare / static_cast<double>(cpu[Clipped].size());
    state.counters["full_draws"] = fullStats.drawCalls / static_cast<double>(cpu[Full].size());
    state.counters["clipped_draws"] = clippedStats.drawCalls / static_cast<double>(cpu[Clipped].size());
    state.counters["full_triangles"] = fullStats.triangles / static_cast<double>(cpu[Full].size());
    state.counters["clipped_triangles"] = clippedStats.triangles / static_cast<double>(cpu[Clipped].size());
}

}  // namespace

constexpr glm::ivec2 kScreen{1280, 720}, kSmall{320, 180};

BENCHMARK_CAPTURE(ViewerModesInTurns, Gl1280x720Standing, glm::ivec2(1280, 720), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK(ViewerOneThingMoves)->Name("ViewerOneThingMoves/Gl1280x720")->Unit(benchmark::kMillisecond)->Iterations(8);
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
