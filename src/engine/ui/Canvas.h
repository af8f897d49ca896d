#pragma once
// The root of a UI tree. An overlay canvas is drawn over the 3D view; its rectangle covers the
// screen in canvas units: screen pixels divided by the scale factor. A world-space canvas lives
// in the scene: its rectangle and graphics are placed by its transform like any object (scale
// it down to world size, turn it to face where it should be seen), and they are drawn where the
// main camera sees them, beneath every overlay and never hit by pointer events.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class CanvasScaler;
class Graphic;
class GridLayoutGroup;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Canvases with a higher order are drawn later, on top.
    int sortingOrder = 0;
    // Canvas units to screen pixels; a CanvasScaler on the object sets it at each refresh.
    float scaleFactor = 1;
    // Sprite pixels per canvas unit at a sprite's own pixelsPerUnit of the same value.
    float referencePixelsPerUnit = 100;

    void Awake() override;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    // False for a canvas nested under another one, which is drawn as part of its parent.
    bool isRootCanvas() const;
    // The root canvas this one belongs to.
    Canvas* rootCanvas() const;

    // Sizes the canvas to the screen, applies its scaler and lays out every rectangle below.
    void Refresh();

    // The layout refresh: every root canvas refreshed now.
    static void ForceUpdateCanvases();
    // True when neither the scene, the screen nor a canvas (switched, reordered) changed since
    // the last refresh of all: what it laid out still stands, unless a script moved a rectangle.
    static bool LaidOutForThisScene();
    // Active, enabled root overlay canvases in drawing order.
    static std::vector<Canvas*> RootCanvases();
    // All active, enabled graphics of all root overlay canvases in drawing order (later ones on top).
    static std::vector<Graphic*> GraphicsInDrawOrder();
    // Active, enabled root world-space canvases, and their graphics in drawing order.
    static std::vector<Canvas*> WorldSpaceCanvases();
    static std::vector<Graphic*> WorldGraphicsInDrawOrder();

private:
    struct LayoutNode {
        RectTransform* rect;    // nullptr on an object without one
        GridLayoutGroup* grid;  // nullptr when the object arranges no cells
        int parent;             // index in the plan; -1 for the canvas itself
    };
    void RefreshInPass();
    void MakeLayoutPlan();
    void LayOut();

    // The active tree below the canvas, parents first.
    std::vector<LayoutNode> plan_;
    uint64_t planVersion_ = 0;
    // Every text asks for its root canvas at every build; it changes only with the scene version.
    mutable Canvas* root_ = nullptr;
    mutable uint64_t rootVersion_ = 0;
    // The scaler looked up at every refresh, the same way.
    CanvasScaler* scaler_ = nullptr;
    uint64_t scalerVersion_ = 0;
};

}  // namespace engine::ui
