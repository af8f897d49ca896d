#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"

namespace engine::ui {
namespace {

// Every canvas that ever woke, in waking order; handles of destroyed ones read empty.
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

// Parents first: a rectangle's place depends on its parent's, and a grid places its cells.
// Hidden subtrees are skipped; their rectangles catch up when shown or read.
void LayOut(Transform* t) {
    if (auto* grid = t->gameObject()->GetComponent<GridLayoutGroup>(); grid && grid->isActiveAndEnabled()) grid->Arrange();
    for (Transform* child : t->children()) {
        if (!child->gameObject()->activeSelf()) continue;
        if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) rt->Refresh();
        LayOut(child);
    }
}

void Collect(const Transform* t, std::vector<Graphic*>& out) {
    GameObject* obj = t->gameObject();
    if (!obj->activeInHierarchy()) return;
    for (Graphic* g : obj->GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (Transform* child : t->children()) Collect(child, out);
}

}  // namespace

void Canvas::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
    auto& reg = Registry();
    std::erase_if(reg, [](const Ref<Canvas>& c) { return !c; });
    reg.emplace_back(this);
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (auto* c = p->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::Refresh() {
    if (!isRootCanvas()) return;
    RectTransform::BeginPass();
    if (renderMode == RenderMode::WorldSpace) {
        LayOut(transform());
        return;
    }
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled())
        scaleFactor = scaler->ComputeScaleFactor({Screen::width, Screen::height});
    if (scaleFactor <= 0) scaleFactor = 1;
    glm::vec2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    RectTransform* rt = rectTransform();
    rt->anchorMin = rt->anchorMax = glm::vec2(0);
    rt->pivot = glm::vec2(0.5f);
    rt->sizeDelta = screen / scaleFactor;
    rt->anchoredPosition = glm::vec2(0);
    transform()->setPosition(glm::vec3(screen * 0.5f, 0));
    transform()->setLocalScale(glm::vec3(scaleFactor, scaleFactor, 1));
    transform()->setRotation(glm::quat(1, 0, 0, 0));
    LayOut(transform());
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const { Collect(transform(), out); }

namespace {

std::vector<Canvas*> RootsIn(Canvas::RenderMode mode) {
    std::vector<Canvas*> out;
    for (auto& ref : Registry()) {
        Canvas* c = ref.get();
        if (c && c->renderMode == mode && c->isActiveAndEnabled() && !c->gameObject()->destroyRequested() &&
            c->isRootCanvas())
            out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<Graphic*> GraphicsOf(const std::vector<Canvas*>& canvases) {
    std::vector<Graphic*> out;
    for (Canvas* c : canvases) c->CollectGraphics(out);
    return out;
}

}  // namespace

std::vector<Canvas*> Canvas::RootCanvases() { return RootsIn(RenderMode::ScreenSpaceOverlay); }

std::vector<Canvas*> Canvas::WorldSpaceCanvases() { return RootsIn(RenderMode::WorldSpace); }

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvases()) c->Refresh();
    for (Canvas* c : WorldSpaceCanvases()) c->Refresh();
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() { return GraphicsOf(RootCanvases()); }

std::vector<Graphic*> Canvas::WorldGraphicsInDrawOrder() { return GraphicsOf(WorldSpaceCanvases()); }

}  // namespace engine::ui
