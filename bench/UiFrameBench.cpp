// Building and drawing a UI frame of 200 images and 50 texts: batched by texture, against the
// reference of one draw call per element. With GL in an offscreen window, and the CPU part alone.
#include <algorithm>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;
using namespace engine::ui;

// `size` scales every element: 1 is a real screen, a small value leaves only the cost of drawing.
void BuildScene(float size) {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    for (int i = 0; i < 200; ++i) {
        GameObject* obj = CreateUIObject("image", root);
        auto* rt = obj->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = glm::vec2(0);
        rt->anchoredPosition = glm::vec2(20.0f + static_cast<float>(i % 20) * 60, 20.0f + static_cast<float>(i / 20) * 60) * size;
        rt->sizeDelta = glm::vec2(50) * size;
        obj->AddComponent<Image>()->color = Color(0.2f, 0.5f, 0.9f, 0.8f);
    }
    for (int i = 0; i < 50; ++i) {
        GameObject* obj = CreateUIObject("text", root);
        auto* rt = obj->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = glm::vec2(0);
        rt->anchoredPosition = glm::vec2(100.0f + static_cast<float>(i % 5) * 240, 40.0f + static_cast<float>(i / 5) * 60) * size;
        rt->sizeDelta = glm::vec2(220, 40) * size;
        obj->AddComponent<Text>([i, size](Text& t) {
            t.text = "<color=#FFD700>得分</color> " + std::to_string(i * 37) + " Score";
            t.fontSize = std::max(1, static_cast<int>(24 * size));
        });
    }
}

void UiFrame(benchmark::State& state, bool merge, bool gl, float size) {
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = o.offscreen = true;
    o.vsync = false;
    std::unique_ptr<Window> window;
    if (gl && !(window = Window::Open(o))) {
        state.SkipWithError("no GL context");
        return;
    }
    Screen::width = 1280;
    Screen::height = 720;
    Runtime runtime;
    auto ui = std::make_shared<UiSystem>();
    ui->batch().mergeTextureRuns = merge;
    BuildScene(size);
    ui->Render();  // glyphs rasterised and textures uploaded before timing
    for (auto _ : state) {
        if (gl) {
            ui->Render();
            glFinish();
        } else {
            ui->BuildFrame();
        }
        benchmark::DoNotOptimize(ui->batch().vertices().data());
    }
    state.counters["draws"] = static_cast<double>(ui->batch().commands().size());
    state.counters["vertices"] = static_cast<double>(ui->batch().vertices().size());
}

}  // namespace

BENCHMARK_CAPTURE(UiFrame, GlBatched, true, true, 1.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UiFrame, GlReferenceOneDrawPerElement, false, true, 1.0f)->Unit(benchmark::kMicrosecond);
// Elements of a pixel or two: the software rasteriser's fill no longer hides the cost per draw.
BENCHMARK_CAPTURE(UiFrame, GlBatchedTinyElements, true, true, 0.04f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UiFrame, GlReferenceTinyElements, false, true, 0.04f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UiFrame, BuildOnlyBatched, true, false, 1.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UiFrame, BuildOnlyReference, false, false, 1.0f)->Unit(benchmark::kMicrosecond);
