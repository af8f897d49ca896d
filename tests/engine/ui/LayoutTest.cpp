// Canvas scaling and rectangle layout.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransformUtility.h"

namespace uitest {
namespace {

// Checks the factor a canvas is scaled by, where rectangles end up and in which order graphics are
// drawn. The scaler cases feed rows of a table straight to ComputeScaleFactor and need no scene.
// The other tests build objects under the fixture's 800 x 600 canvas, change anchors, offsets,
// parents or switches, and compare the result in world units. Some run a refresh or a frame
// between change and check, while others leave it out on purpose to show that the answer is right
// at once. In the corner arrays, 0 is the lower left, 1 the top left and 2 the top right.
struct ScalerCase {
    const char* name;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float matchWidthOrHeight;
    glm::ivec2 screen;
    float expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScalerCase. A failing case is then printed by its name instead of as raw bytes.
void PrintTo(const ScalerCase& c, std::ostream* os) { *os << c.name; }

class ScalerFactorTest : public ::testing::TestWithParam<ScalerCase> {};

// The reference is 800 x 600 in each case, so a 1600 x 600 screen gives a width ratio of 2 and a
// height ratio of 1. The odd scaleFactor of 1.08 should come back only in constant mode; if it
// turned up in another case, the screen had been ignored.
TEST_P(ScalerFactorTest, ComputesTheFactor) {
    const ScalerCase& c = GetParam();
    CanvasScaler s;
    s.uiScaleMode = c.mode;
    s.scaleFactor = 1.08f;
    s.referenceResolution = {800, 600};
    s.screenMatchMode = c.match;
    s.matchWidthOrHeight = c.matchWidthOrHeight;
    EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.expected, 1e-5f);
}

using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;
// Expand takes the smaller ratio and Shrink the larger: 1600 x 1800 against 800 x 600 gives 2 and
// 3. Half-way matching gives sqrt(2 * 1), not the average 1.5. A screen of zero size has to yield
// 1 rather than 0, which would collapse the canvas.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScalerFactorTest,
    ::testing::Values(ScalerCase{"ConstantIgnoresTheScreen", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, {1080, 2340}, 1.08f},
                      ScalerCase{"MatchWidth", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {1600, 600}, 2.0f},
                      ScalerCase{"MatchHeight", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, {1600, 600}, 1.0f},
                      ScalerCase{"HalfWayIsTheGeometricMean", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, {1600, 600}, std::sqrt(2.0f)},
                      ScalerCase{"Expand", Mode::ScaleWithScreenSize, Match::Expand, 0, {1600, 1800}, 2.0f},
                      ScalerCase{"Shrink", Mode::ScaleWithScreenSize, Match::Shrink, 0, {1600, 1800}, 3.0f},
                      ScalerCase{"ZeroScreen", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {0, 0}, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiScene, ScaledCanvasCoversTheScreenInCanvasUnits) {
    // Both ratios are 2 here, 800 / 400 and 600 / 300, so the expected factor does not depend on
    // the match settings left at their defaults.
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>([](CanvasScaler& s) {
        s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s.referenceResolution = {400, 300};
    });
    ASSERT_TRUE(scaler);
    // A 100 x 50 box anchored to the top-right corner, 10 units in from both edges.
    GameObject* obj = CreateUIObject("corner", canvas->gameObject());
    auto* rt = obj->GetComponent<RectTransform>();
    // With the pivot in the same corner as the anchors, anchoredPosition is the gap between the
    // two top-right corners, whatever the size of the box.
    rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(1, 1);
    rt->anchoredPosition = {-10, -10};
    rt->sizeDelta = {100, 50};
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 2.0f);
    // The canvas measures itself in its own units, 800 / 2 by 600 / 2, while the world corners
    // below are in screen pixels. The gap of 10 therefore counts as 20 and the 100 x 50 box as 200
    // x 100.
    EXPECT_EQ(canvas->rectTransform()->rect().size(), glm::vec2(400, 300));
    auto corners = rt->GetWorldCorners();
    EXPECT_EQ(glm::vec2(corners[0]), glm::vec2(800 - 20 - 200, 600 - 20 - 100));
    EXPECT_EQ(glm::vec2(corners[2]), glm::vec2(780, 580));
}

// The size is the span between the anchors plus sizeDelta, and the pivot decides how sizeDelta is
// shared out. In the inset case 800 - 20 = 780 wide about a centred pivot leaves 10 on either
// side, and 600 - 40 = 560 high leaves 20 above and below.
TEST_F(UiScene, AnchorsStretchWithTheParent) {
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 worldMin, worldMax;
    };
    const Case cases[] = {
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {800, 600}},             // full screen
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {790, 580}},       // inset
        {{0, 0}, {0.5f, 1}, {0, 0}, {5, 0}, {0, 0}, {5, 0}, {405, 600}},                // left half, shifted
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {400, 250}, {500, 300}},  // pivot at top-left
    };
    // The boxes of earlier cases stay in the scene under the same name, which the lookup after the
    // loop depends on.
    for (const Case& c : cases) {
        GameObject* obj = CreateUIObject("box", canvas->gameObject());
        auto* rt = obj->GetComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        Canvas::ForceUpdateCanvases();
        auto corners = rt->GetWorldCorners();
        EXPECT_EQ(glm::vec2(corners[0]), c.worldMin);
        EXPECT_EQ(glm::vec2(corners[2]), c.worldMax);
    }
    // The screen grows: stretched rectangles follow at the next refresh.
    Screen::width = 1000;
    Canvas::ForceUpdateCanvases();
    // Four objects are called "box", and the expected corner fits only the full-screen one: the
    // inset box would end at (990, 580). Keep that case first in the table.
    auto* first = GameObject::Find("box")->GetComponent<RectTransform>();
    EXPECT_EQ(glm::vec2(first->GetWorldCorners()[2]), glm::vec2(1000, 600));
}

// Position and anchoredPosition are two views of one place, and the one written last has to win at
// the next refresh. The numbers agree on both sides because the canvas has scale 1 and the knob is
// anchored to its lower-left corner.
TEST_F(UiScene, MovingTheTransformMovesTheAnchoredPosition) {
    Image* knob = Box("knob", {100, 100}, {20, 20});
    Canvas::ForceUpdateCanvases();
    knob->transform()->setPosition({300, 250, 0});
    // The refresh carries the new world position back into anchoredPosition, instead of laying the
    // knob out again at its old (100, 100).
    Canvas::ForceUpdateCanvases();
    auto* rt = knob->rectTransform();
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(300, 250));
    rt->anchoredPosition = {50, 60};
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(glm::vec2(knob->transform()->position()), glm::vec2(50, 60));
}

TEST_F(UiScene, ScreenPointsConvertIntoRotatedAndScaledRectangles) {
    Image* box = Box("box", {400, 300}, {100, 100});
    box->transform()->setLocalEulerAngles({0, 0, 90});
    box->transform()->setLocalScale({2, 2, 1});
    Canvas::ForceUpdateCanvases();
    glm::vec2 local;
    // The point lies 80 pixels above the centre of the box; undoing the scale of 2 leaves 40 local
    // units.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box->rectTransform(), {400, 380}, local));
    EXPECT_NEAR(local.x, 40, 1e-3f);  // screen up is local +x after a quarter turn
    EXPECT_NEAR(local.y, 0, 1e-3f);
    // Scaled by 2, the 100-unit box reaches 100 pixels from its centre, so its upper edge is at y
    // = 400 and the two points lie 5 pixels to either side of it.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box->rectTransform(), {400, 395}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box->rectTransform(), {400, 405}));
    // A null rectangle is valid input and contains no point.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(nullptr, {400, 300}));
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// Cells are filled by active children in sibling order, and the grid overrides the position and
// the 1 x 1 size each slot was made with.
TEST_F(UiScene, GridPlacesActiveChildrenInRowsFromTheTopLeft) {
    // A 300 x 200 panel in the lower-left corner: x 0..300, y 0..200.
    Image* panel = Box("panel", {150, 100}, {300, 200});
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>([](GridLayoutGroup& g) {
        g.cellSize = {80, 50};
        g.spacing = {10, 5};
        g.padding = {20, 0, 10, 0};
    });
    std::vector<RectTransform*> slots;
    for (int i = 0; i < 5; ++i) slots.push_back(Box("slot", {0, 0}, {1, 1}, panel->gameObject())->rectTransform());
    // Switched off before the first layout, so slots 2, 3 and 4 move up into cells 1, 2 and 3.
    slots[1]->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    auto topLeft = [](RectTransform* rt) { return glm::vec2(rt->GetWorldCorners()[1]); };
    // (300 - 20 + 10) / 90 = 3 columns; the inactive slot takes no cell.
    EXPECT_EQ(topLeft(slots[0]), glm::vec2(20, 190));
    // Columns are 80 + 10 = 90 apart, which puts them at x = 20, 110 and 200. The first row starts
    // 10 below the panel's top at 190, and the next one 50 + 5 lower at 135.
    EXPECT_EQ(topLeft(slots[2]), glm::vec2(110, 190));
    EXPECT_EQ(topLeft(slots[3]), glm::vec2(200, 190));
    EXPECT_EQ(topLeft(slots[4]), glm::vec2(20, 135));
    EXPECT_EQ(slots[4]->rect().size(), glm::vec2(80, 50));
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 1;  // a single row: a list
    Canvas::ForceUpdateCanvases();
    // The fourth active slot is now in column 3, at 20 + 3 * 90 = 290. A fixed row count does not
    // wrap, even where the cells run past the panel's right edge at 300.
    EXPECT_EQ(topLeft(slots[4]), glm::vec2(290, 190));
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(UiScene, HiddenRectanglesFollowTheirParentWhenShownOrRead) {
    // Marks pinned 10 units in from the top-right corner of a panel that moves and grows while they are hidden.
    Image* panel = Box("panel", {200, 150}, {200, 100});
    // Captures the panel by reference and returns the mark's rectangle, still active; the marks
    // are hidden only after one frame has laid them out, so they hold an old place that could
    // wrongly be read back.
    auto pin = [&](const char* name) {
        auto* rt = Box(name, {0, 0}, {20, 20}, panel->gameObject())->rectTransform();
        rt->anchorMin = rt->anchorMax = glm::vec2(1, 1);
        rt->anchoredPosition = {-10, -10};
        return rt;
    };
    RectTransform* read = pin("read");
    RectTransform* shown = pin("shown");
    RectTransform* dot = Box("dot", {0, 0}, {4, 4}, shown->gameObject())->rectTransform();
    Frame();
    read->gameObject()->SetActive(false);
    shown->gameObject()->SetActive(false);
    auto* moved = panel->rectTransform();
    moved->anchoredPosition = {500, 400};
    moved->sizeDelta = {300, 200};  // x 350..650, y 300..500
    // Frames pass with the marks hidden, so the panel's change is already old news when they are
    // read.
    Frame();
    Frame();
    // The panel's top-right corner is now (650, 500), and the mark's centre lies 10 in from it.
    // Reading brings the place up to date without showing the object, as the check on
    // activeInHierarchy confirms.
    EXPECT_EQ(glm::vec2(read->worldPosition()), glm::vec2(640, 490));
    auto corners = read->GetWorldCorners();
    EXPECT_EQ(glm::vec2(corners[0]), glm::vec2(630, 480));
    EXPECT_EQ(glm::vec2(corners[2]), glm::vec2(650, 500));
    EXPECT_FALSE(read->gameObject()->activeInHierarchy());
    shown->gameObject()->SetActive(true);
    // No frame runs between showing the mark and this check, so SetActive itself has to leave the
    // subtree in place.
    EXPECT_EQ(glm::vec2(shown->GetWorldCorners()[0]), glm::vec2(630, 480));
    // The dot sits at the lower-left corner of its mark; a shown subtree is right even to plain transform reads.
    EXPECT_EQ(glm::vec2(dot->transform()->position()), glm::vec2(630, 480));
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// No refresh runs between a SetParent and the check after it, so rect() has to work from the
// current parent. With anchors 0 to 1 and no sizeDelta, the rectangle is exactly as large as that
// parent, which makes a stale size obvious.
TEST_F(UiScene, ARectangleFollowsItsParentWhenMovedToAnother) {
    Frame();  // the canvas takes the screen's size
    Image* small = Box("small", {100, 100}, {100, 100});
    Image* wide = Box("wide", {400, 300}, {300, 50});
    RectTransform* fill = CreateUIObject("fill", small->gameObject())->GetComponent<RectTransform>();
    fill->anchorMin = glm::vec2(0);
    fill->anchorMax = glm::vec2(1);
    fill->sizeDelta = glm::vec2(0);
    EXPECT_EQ(fill->rect().size(), glm::vec2(100, 100));
    fill->transform()->SetParent(wide->transform(), false);
    EXPECT_EQ(fill->rect().size(), glm::vec2(300, 50));
    fill->transform()->SetParent(canvas->transform(), false);
    EXPECT_EQ(fill->rect().size(), glm::vec2(800, 600));
    fill->transform()->SetParent(nullptr, false);
    EXPECT_EQ(fill->rect().size(), glm::vec2(0, 0)) << "no parent: only its own size";
}

// The graphics the interface draws and hits, asked after each change to what decides them.
TEST_F(UiScene, TheDrawOrderFollowsEveryChangeToTheTree) {
    // Joins the one-letter object names in draw order, so an order can be compared as a short
    // string.
    auto names = [] {
        std::string out;
        for (Graphic* g : Canvas::GraphicsInDrawOrder()) out += g->gameObject()->name;
        return out;
    };
    GameObject* panel = CreateUIObject("panel", canvas->gameObject());
    Image* a = Box("a", {10, 10}, {10, 10}, panel);
    Image* b = Box("b", {30, 10}, {10, 10});
    auto* top = GameObject::Create("top")->AddComponent<Canvas>();
    top->sortingOrder = 1;
    Image* c = Box("c", {50, 10}, {10, 10}, top->gameObject());
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* drawn;
    };
    // The steps build on one another, so moving or removing one changes what the later ones
    // expect. For example, "a" comes after "b" once it leaves the panel, because it joins the
    // canvas as its last child.
    const Step steps[] = {
        {"as built", [] {}, "abc"},
        {"b switched off", [&] { b->setEnabled(false); }, "ac"},
        {"b switched on", [&] { b->setEnabled(true); }, "abc"},
        {"the top canvas ordered first", [&] { top->sortingOrder = -1; }, "cab"},
        {"the top canvas switched off", [&] { top->setEnabled(false); }, "ab"},
        {"and on", [&] { top->setEnabled(true); }, "cab"},
        {"the panel hidden", [&] { panel->SetActive(false); }, "cb"},
        {"a moved out of the hidden panel", [&] { a->transform()->SetParent(canvas->transform(), false); }, "cba"},
        {"an image added", [&] { Box("d", {70, 10}, {10, 10}); }, "cbad"},
        {"c made a world canvas", [&] { top->renderMode = Canvas::RenderMode::WorldSpace; }, "bad"},
        {"b destroyed, drawn to the frame's end", [&] { Destroy(b->gameObject()); }, "bad"},
    };
    // The order is asked for straight after each change, with no frame between, so a cached list
    // has to notice the change by itself.
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(names(), step.drawn) << step.what;
    }
    // Graphics of a world canvas leave the screen list and appear in this one instead.
    EXPECT_EQ(Canvas::WorldGraphicsInDrawOrder(), std::vector<Graphic*>{c});
    // Destroy takes effect at the end of the frame, so "b" drops out only now.
    Frame();
    EXPECT_EQ(names(), "ad") << "after the frame that freed b";
}

}  // namespace
}  // namespace uitest
