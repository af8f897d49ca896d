#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneVersion.h"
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

}  // namespace

// Parents first: a rectangle's place depends on its parent's rectangle, and a grid places its
// cells before they are placed. Hidden subtrees are left out; their rectangles catch up when
// shown or read. The walk and its component look-ups change only with the scene version.
void Canvas::MakeLayoutPlan() {
    plan_.clear();
    auto visit = [this](auto& self, Transform* t, int parent) -> void {
        GameObject* obj = t->gameObject();
        const int index = static_cast<int>(plan_.size());
        plan_.push_back({obj->GetComponent<RectTransform>(), obj->GetComponent<GridLayoutGroup>(), parent});
        for (Transform* child : t->children())
            if (child->gameObject()->activeSelf()) self(self, child, index);
    };
    visit(visit, transform(), -1);
    planVersion_ = SceneVersion::now();
}

void Canvas::LayOut() {
    if (planVersion_ != SceneVersion::now()) MakeLayoutPlan();
    for (const LayoutNode& node : plan_) {
        if (RectTransform* rt = node.rect) {
            const RectTransform* parentRt = node.parent >= 0 ? plan_[static_cast<size_t>(node.parent)].rect : nullptr;
            // The canvas's own rectangle, and one under an object without a rectangle, is placed
            // by its owner.
            if (parentRt) rt->PlaceWithin(parentRt->laidOutRect_);
            else rt->KeepAsLaidOut();
        }
        if (node.grid && node.grid->isActiveAndEnabled()) node.grid->Arrange();
    }
}

namespace {

// Every graphic of an active subtree, switched on or not, in drawing order.
void Collect(const Transform* t, std::vector<Graphic*>& out) {
    t->gameObject()->GetComponents(out);
    for (Transform* child : t->children())
        if (child->gameObject()->activeSelf()) Collect(child, out);
}

}  // namespace

void Canvas::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
    auto& reg = Registry();
    std::erase_if(reg, [](const Ref<Canvas>& c) { return !c; });
    reg.emplace_back(this);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Canvas* Canvas::rootCanvas() const {
    if (rootVersion_ == SceneVersion::now()) return root_;
    root_ = const_cast<Canvas*>(this);
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (auto* c = p->gameObject()->GetComponent<Canvas>()) root_ = c;
    rootVersion_ = SceneVersion::now();
    return root_;
}

void Canvas::Refresh() {
    RectTransform::BeginPass();
    RefreshInPass();
}

void Canvas::RefreshInPass() {
    if (!isRootCanvas()) return;
    if (renderMode == RenderMode::WorldSpace) {
        LayOut();
        return;
    }
    if (scalerVersion_ != SceneVersion::now()) {
        scaler_ = GetComponent<CanvasScaler>();
        scalerVersion_ = SceneVersion::now();
    }
    if (scaler_ && scaler_->isActiveAndEnabled()) scaleFactor = scaler_->ComputeScaleFactor({Screen::width, Screen::height});
    if (scaleFactor <= 0) scaleFactor = 1;
    glm::vec2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    RectTransform* rt = rectTransform();
    rt->anchorMin = rt->anchorMax = glm::vec2(0);
    rt->pivot = glm::vec2(0.5f);
    rt->sizeDelta = screen / scaleFactor;
    rt->anchoredPosition = glm::vec2(0);
    // Written only when they change: every write counts as a move of all the interface below.
    Transform* t = transform();
    const glm::vec3 position(screen * 0.5f, 0), scale(scaleFactor, scaleFactor, 1);
    const glm::quat upright(1, 0, 0, 0);
    if (t->position() != position) t->setPosition(position);
    if (t->localScale() != scale) t->setLocalScale(scale);
    if (t->rotation() != upright) t->setRotation(upright);
    LayOut();
}

namespace {

// What the draw order follows beyond the scene version: each canvas's switch, order and mode.
struct CanvasState {
    const Canvas* canvas;
    bool enabled;
    int sortingOrder;
    Canvas::RenderMode renderMode;
    bool operator==(const CanvasState&) const = default;
};

// The root canvases and their graphics by render mode, made again only when the scene or a
// canvas changed: events, the pointer test and the batch ask for them several times a frame.
struct DrawOrder {
    uint64_t version = 0;
    uint64_t made = 0;  // how many times it was made: a layout from before the last is out of date
    std::vector<CanvasState> canvases;
    std::vector<Canvas*> roots[2];
    std::vector<Graphic*> graphics[2];  // switched on or not: that is read at each ask
};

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

const DrawOrder& CurrentDrawOrder() {
    static DrawOrder order;
    static std::vector<CanvasState> now;
    now.clear();
    for (auto& ref : Registry()) {
        const Canvas* c = ref.get();
        now.push_back(c ? CanvasState{c, c->enabled(), c->sortingOrder, c->renderMode} : CanvasState{});
    }
    if (order.version == SceneVersion::now() && order.canvases == now) return order;
    order.version = SceneVersion::now();
    ++order.made;
    order.canvases = now;
    for (auto mode : {Canvas::RenderMode::ScreenSpaceOverlay, Canvas::RenderMode::WorldSpace}) {
        auto i = static_cast<size_t>(mode);
        order.roots[i] = RootsIn(mode);
        order.graphics[i].clear();
        for (Canvas* c : order.roots[i]) Collect(c->transform(), order.graphics[i]);
    }
    return order;
}

std::vector<Graphic*> EnabledGraphics(Canvas::RenderMode mode) {
    std::vector<Graphic*> out;
    for (Graphic* g : CurrentDrawOrder().graphics[static_cast<size_t>(mode)])
        if (g->enabled()) out.push_back(g);
    return out;
}

}  // namespace

std::vector<Canvas*> Canvas::RootCanvases() {
    return CurrentDrawOrder().roots[static_cast<size_t>(RenderMode::ScreenSpaceOverlay)];
}

std::vector<Canvas*> Canvas::WorldSpaceCanvases() {
    return CurrentDrawOrder().roots[static_cast<size_t>(RenderMode::WorldSpace)];
}

namespace {

// What a layout of every canvas depends on beyond the rectangles' own fields.
struct LayoutOccasion {
    uint64_t sceneVersion = 0, drawOrder = 0;
    int screenWidth = 0, screenHeight = 0;
    bool operator==(const LayoutOccasion&) const = default;
};

LayoutOccasion g_lastRefreshOfAll;

LayoutOccasion OccasionOf(const DrawOrder& order) {
    return {SceneVersion::now(), order.made, Screen::width, Screen::height};
}

}  // namespace

// The draw order is made anew first when a canvas changed.
bool Canvas::LaidOutForThisScene() { return g_lastRefreshOfAll == OccasionOf(CurrentDrawOrder()); }

void Canvas::ForceUpdateCanvases() {
    // One pass for all, so that every canvas's rectangles count as just laid out.
    RectTransform::BeginPass();
    const DrawOrder& order = CurrentDrawOrder();
    g_lastRefreshOfAll = OccasionOf(order);
    for (const auto& roots : order.roots)
        for (Canvas* c : roots) c->RefreshInPass();
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() { return EnabledGraphics(RenderMode::ScreenSpaceOverlay); }

std::vector<Graphic*> Canvas::WorldGraphicsInDrawOrder() { return EnabledGraphics(RenderMode::WorldSpace); }

}  // namespace engine::ui
