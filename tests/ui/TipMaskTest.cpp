// The tip veil's hole: where it is, how large at the canvas's scale, and its exact edge.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "ui/TipMask.h"

using namespace engine;

namespace {

class TipMaskTest : public ::testing::Test {
protected:
    // A canvas of the screen's pixels whose scaler names a reference of 1080 x 1920.
    TipMask* MakeMask(int screenWidth, int screenHeight) {
        Screen::width = screenWidth;
        Screen::height = screenHeight;
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        // The scale follows from the screen size against this reference: 2160 x 3840 gives 2, and
        // 1080 x 1920 gives 1.
        canvas->AddComponent<ui::CanvasScaler>([](ui::CanvasScaler& s) { s.referenceResolution = {1080, 1920}; });
        auto* veil = ui::CreateUIObject("Mask", canvas);
        veil->AddComponent<ui::RawImage>();
        auto* mask = veil->AddComponent<TipMask>();
        // The tests call SetMask without running a frame, so the canvas is brought up to date
        // here.
        ui::Canvas::ForceUpdateCanvases();
        return mask;
    }
    static uint8_t Alpha(const TipMask& m, int x, int y) { return m.maskTexture->GetPixel32(x, y).a; }
    // The screen size is static and outlasts the test, so it is set back for the tests that
    // follow.
    void TearDown() override {
        Screen::width = 1280;
        Screen::height = 720;
    }
    Runtime rt;
};

TEST_F(TipMaskTest, TheHoleScalesWithTheCanvasAndItsEdgePixelIsDark) {
    TipMask* mask = MakeMask(2160, 3840);
    EXPECT_FALSE(mask->IsShowing());
    // Only the radius is scaled. The centre is already in screen pixels and stays at (1000, 2000).
    mask->SetMask({1000, 2000}, 100);  // scale 2: a hole of radius 200 texture pixels
    ASSERT_TRUE(mask->maskTexture);
    EXPECT_EQ(mask->maskTexture->width(), 2160);
    EXPECT_EQ(mask->maskTexture->height(), 3840);
    EXPECT_TRUE(mask->IsShowing());
    EXPECT_EQ(Alpha(*mask, 1000, 2000), 0);
    EXPECT_EQ(Alpha(*mask, 1199, 2000), 0) << "closer than the radius: clear";
    EXPECT_EQ(Alpha(*mask, 1200, 2000), TipMask::kShadeAlpha) << "exactly the radius away: dark";
    // The same edge rule downwards: 1801 is 199 pixels from the centre and clear, 1800 is 200 away
    // and dark.
    EXPECT_EQ(Alpha(*mask, 1000, 1801), 0);
    EXPECT_EQ(Alpha(*mask, 1000, 1800), TipMask::kShadeAlpha);
    EXPECT_EQ(Alpha(*mask, 0, 0), TipMask::kShadeAlpha);
    mask->Hide();
    EXPECT_FALSE(mask->IsShowing());
}

TEST_F(TipMaskTest, ShowTipPutsTheFingerAtTheHoleTheTextBesideItAndATapCallsBack) {
    TipMask* mask = MakeMask(1080, 1920);
    auto* finger = ui::CreateUIObject("Finger", mask->gameObject());
    finger->GetComponent<ui::RectTransform>()->sizeDelta = {64, 64};
    auto* panel = ui::CreateUIObject("TipUI", mask->gameObject());
    panel->GetComponent<ui::RectTransform>()->sizeDelta = {300, 80};
    auto* label = ui::CreateUIObject("Text", panel)->AddComponent<ui::Text>();
    auto* tap = ui::CreateUIObject("Tap", mask->gameObject())->AddComponent<ui::Button>();
    mask->finger = finger;
    mask->tipUI = panel;
    mask->text = label;
    mask->btn = tap;
    int called = 0;
    struct Case {
        TipMask::FingerPlace place;
        glm::vec2 expected;
    } cases[] = {{TipMask::FingerPlace::Right, {500 + 64 + 150 + 100, 600}},
                 {TipMask::FingerPlace::Left, {500 - 64 - 150 - 100, 600}},
                 {TipMask::FingerPlace::Top, {500, 600 + 64 + 40 + 50}},
                 {TipMask::FingerPlace::Bottom, {500, 600 - 64 - 40 - 50}}};
    for (const auto& c : cases) {
        mask->ShowTip({500, 600}, 100, "注意你的生命值！", c.place, [&] { ++called; });
        EXPECT_EQ(glm::vec2(panel->transform()->position()), c.expected) << static_cast<int>(c.place);
    }
    EXPECT_EQ(glm::vec2(finger->transform()->position()), glm::vec2(500, 600));
    EXPECT_TRUE(finger->activeSelf());
    EXPECT_EQ(label->text, "注意你的生命值！");
    // Four tips were shown with the same action, so actions that piled up would make the count 4.
    tap->onClick.Invoke();
    EXPECT_EQ(called, 1) << "each ShowTip replaces the earlier tap action";
    // Unclamped, the panel's centre would be at (100, 2054), over the left and top edges. Half its
    // size is 150 x 40, so the nearest centre that keeps it whole on the screen is (150, 1880).
    mask->ShowTip({100, 1900}, 100, "注意你的生命值！", TipMask::FingerPlace::Top);  // a control at the top edge
    EXPECT_EQ(glm::vec2(panel->transform()->position()), glm::vec2(150, 1920 - 40)) << "the text stays on the screen";
}

TEST_F(TipMaskTest, AMovedHoleLeavesTheVeilDarkWhereItWas) {
    TipMask* mask = MakeMask(1080, 1920);  // scale 1
    mask->SetMask({100, 100}, 50);
    ASSERT_EQ(Alpha(*mask, 100, 100), 0);
    // The version is taken between the two calls, so the rows reported later are those the second
    // SetMask touched.
    const uint64_t shown = mask->maskTexture->version();
    mask->SetMask({900, 1500}, 30);
    auto rows = mask->maskTexture->RowsChangedSince(shown);
    ASSERT_TRUE(rows) << "a moved hole sends rows, not the whole veil";
    // The range spans the full radius of both holes, although the pixels at exactly the radius are
    // dark. It runs from row 50 to row 1530 inclusive, 1481 rows.
    EXPECT_EQ(rows->first, 100 - 50);
    EXPECT_EQ(rows->first + rows->count, 1500 + 30 + 1) << "from the old hole's first row to the new one's last";
    EXPECT_EQ(Alpha(*mask, 100, 100), TipMask::kShadeAlpha) << "the old hole is covered again";
    // This was the last clear pixel on the old hole's right, 49 from its centre, so the covering
    // reaches the edge too.
    EXPECT_EQ(Alpha(*mask, 149, 100), TipMask::kShadeAlpha);
    EXPECT_EQ(Alpha(*mask, 900, 1500), 0);
    EXPECT_EQ(Alpha(*mask, 929, 1500), 0);
    EXPECT_EQ(Alpha(*mask, 930, 1500), TipMask::kShadeAlpha);
    mask->SetMask({5, 5}, 40);  // at a corner: the hole is cut off by the edges
    EXPECT_EQ(Alpha(*mask, 0, 0), 0);
    EXPECT_EQ(Alpha(*mask, 900, 1500), TipMask::kShadeAlpha);
    size_t clear = 0, inCornerHole = 0;
    for (const Color32& c : mask->maskTexture->GetPixels32()) clear += c.a == 0;
    // The expected size of the cut-off hole is counted directly with the same strict rule. Its
    // farthest pixel from the corner along an axis is 5 + 39 = 44, so a 50 x 50 square holds all
    // of it.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) inCornerHole += (x - 5) * (x - 5) + (y - 5) * (y - 5) < 40 * 40;
    // The left side counts clear pixels in the whole texture, so one left over from either earlier
    // hole would break the equality.
    EXPECT_EQ(clear, inCornerHole) << "only the last hole is clear";
}

TEST_F(TipMaskTest, OutsideACanvasItSaysSoAndStaysDark) {
    LogCapture log;
    // The veil gets no parent, so there is no canvas above it. The error is expected as soon as
    // the component is added.
    auto* veil = ui::CreateUIObject("Mask", nullptr);
    veil->AddComponent<ui::RawImage>();
    auto* mask = veil->AddComponent<TipMask>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TipMask 必须在 Canvas 下！"));
    // Without a canvas the call must make no texture at all.
    mask->SetMask({10, 10}, 50);
    EXPECT_FALSE(mask->maskTexture);
}

}  // namespace
