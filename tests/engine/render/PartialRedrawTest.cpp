// A capped window where only a small thing moves redraws just the rectangle it covered and
// covers now, over the picture it keeps: the result must be the picture a full redraw gives,
// and anything that changes the whole view must draw it whole.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Bloom.h"
#include "engine/render/Light.h"
#include "RenderTestScene.h"

namespace {

using namespace engine;
using render_test::GlSceneTest;

// A wall of cubes, a small cube moving in front of it and a half-transparent pane in front of
// both, so that what the mover leaves must show the wall again and what it enters blends.
class PartialRedrawTest : public GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        if (IsSkipped()) return;
        render_test::AddCamera({0.5f, 0.5f, 8}, {0.5f, 0.5f, 0}, {0.2f, 0.3f, 0.4f, 1});
        auto atlas = render_test::MakeAtlas();
        auto chunk = Material::Create(ShaderKind::ChunkStandard, atlas);
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y)
                render_test::AddMeshObject("wall", render_test::MakeCube(render_test::Tile(x % 2, y % 2), {}, render_test::Tile(1, 1), {}),
                                           chunk, {x - 2.5f, y - 2.5f, -1});
        mover = render_test::AddMeshObject("mover", render_test::MakeCube(render_test::Tile(1, 0), {}, render_test::Tile(0, 1), {}),
                                           chunk, {-2, 0.3f, 1});
        mover->transform()->setLocalScale(glm::vec3(0.6f));
        auto glass = Material::Create(ShaderKind::Sprite, atlas);
        glass->setColor({1, 1, 1, 0.5f});
        pane = render_test::AddMeshObject("pane", render_test::MakeCube(render_test::Tile(0, 0), {}, render_test::Tile(0, 0), {}), glass,
                                          {-1, 0, 2});
        sun = GameObject::Create("sun")->AddComponent<Light>();
        system_->SetSkipUnchangedFrames(true);
    }

    // The mover at step `i` of its walk across the wall and behind the pane.
    void Place(int i) { mover->transform()->setPosition({-2 + 0.45f * static_cast<float>(i), 0.3f + 0.1f * static_cast<float>(i % 3), 1}); }

    // Pixels whose channels differ by more than one step between two pictures.
    static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a[i + c] - b[i + c]) > 1) {
                    ++n;
                    break;
                }
        return n;
    }

    GameObject* mover = nullptr;
    GameObject* pane = nullptr;
    Light* sun = nullptr;
};

TEST_F(PartialRedrawTest, AMovingObjectRedrawsItsRectangleAndLooksAsAFullRedraw) {
    constexpr int kSteps = 8;
    auto step = [&](int i) {
        Place(i);
        // Midway the mover goes away for a frame and comes back: what it left must be wall again.
        mover->GetComponent<MeshRenderer>()->setEnabled(i != kSteps / 2);
    };
    step(0);
    RenderFrame();
    ASSERT_FALSE(system_->clipThisFrame()) << "the first frame draws in full";
    const int fullDraws = system_->stats().drawCalls;

    std::vector<std::vector<uint8_t>> partial;
    for (int i = 1; i <= kSteps; ++i) {
        step(i);
        partial.push_back(RenderFrame());
        const auto& clip = system_->clipThisFrame();
        ASSERT_TRUE(clip) << "step " << i;
        EXPECT_GT(clip->area(), 0) << "step " << i;
        EXPECT_LT(clip->area(), kSize * kSize / 4) << "step " << i;
        EXPECT_LT(system_->stats().drawCalls, fullDraws) << "only the draws that reach the rectangle, step " << i;
    }

    // The same steps drawn in full, into the kept picture (a redraw request draws all) and
    // straight into the window. The window's own framebuffer may resolve a triangle edge that
    // runs exactly through a pixel centre the other way, so against it a few pixels may differ.
    for (int i = 1; i <= kSteps; ++i) {
        step(i);
        window_->RequestRedraw();
        auto full = RenderFrame();
        ASSERT_FALSE(system_->clipThisFrame());
        EXPECT_EQ(Differing(partial[i - 1], full), 0) << "step " << i;
    }
    system_->SetSkipUnchangedFrames(false);
    for (int i = 1; i <= kSteps; ++i) {
        step(i);
        EXPECT_LE(Differing(partial[i - 1], RenderFrame()), 4) << "step " << i;
    }
    // The scene is not a blank: the wall's tiles, the mover and the pane's blend all show.
    auto full = RenderFrame();
    std::vector<int> shades;
    for (int y = 0; y < kSize; y += 2)
        for (int x = 0; x < kSize; x += 2) shades.push_back(At(full, x, y).r * 65536 + At(full, x, y).g * 256 + At(full, x, y).b);
    std::ranges::sort(shades);
    EXPECT_GE(std::ranges::unique(shades).begin() - shades.begin(), 6);
}

TEST_F(PartialRedrawTest, WholeViewChangesDrawInFull) {
    const auto shot = std::filesystem::temp_directory_path() / "partial-redraw-shot.png";
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    const Case cases[] = {
        {"camera moved", [&] { Camera::main()->transform()->Translate({0.1f, 0, 0}); }, [] {}},
        {"sun turned", [&] { sun->transform()->Rotate({5, 0, 0}); }, [] {}},
        {"fog on", [] { RenderSettings::fog = true; }, [] { RenderSettings::fog = false; }},
        {"bloom on", [] { Camera::main()->gameObject()->AddComponent<Bloom>(); },
         [] { Camera::main()->GetComponent<Bloom>()->setEnabled(false); }},
        {"large damage", [&] { mover->transform()->setLocalScale(glm::vec3(6)); },
         [&] { mover->transform()->setLocalScale(glm::vec3(0.6f)); }},
        {"window resized", [&] { window_->SetSize(kSize + 8, kSize); }, [&] { window_->SetSize(kSize, kSize); }},
        {"screenshot", [&] { system_->RequestScreenshot(shot); }, [] {}},
    };
    int step = 0;
    auto moveAndDraw = [&] {
        Place(++step % 8);
        RenderFrame();
    };
    for (const Case& c : cases) {
        moveAndDraw();
        moveAndDraw();
        ASSERT_TRUE(system_->clipThisFrame()) << "before " << c.what;
        c.change();
        moveAndDraw();
        EXPECT_FALSE(system_->clipThisFrame()) << c.what;
        EXPECT_FALSE(system_->keptThisFrame()) << c.what;
        c.undo();
        moveAndDraw();
    }
    std::filesystem::remove(shot);
}

}  // namespace
