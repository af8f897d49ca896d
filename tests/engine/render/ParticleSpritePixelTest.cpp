// Particle bursts and sprite billboards drawn by the GL backend.
#include "RenderTestScene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace render_test;

class ParticleSpritePixelTest : public GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only, so without this check the
        // camera would be created with no window or runtime set up.
        if (IsSkipped()) return;
        engine::RenderSettings::ambientMode = engine::AmbientMode::Flat;
        engine::RenderSettings::ambientLight = engine::Color::white();
        AddCamera({0, 0, -6}, {0, 0, 0});
    }
    // Pixels brighter than the black background.
    static int Lit(const std::vector<uint8_t>& px) {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                Rgba c = At(px, x, y);
                // The comparison adds 0 or 1. The channels must sum to more than 60, so (20, 20,
                // 20) still counts as background.
                n += c.r + c.g + c.b > 60;
            }
        return n;
    }
};

TEST_F(ParticleSpritePixelTest, ABurstShowsItsParticlesWhileTheyLiveAndDestroysItsObjectAfter) {
    auto* obj = engine::GameObject::Create("burst");
    auto* ps = obj->AddComponent<engine::ParticleSystem>([](engine::ParticleSystem& p) {
        p.duration = 0.1f;
        p.burstCount = 40;
        p.startSize = {0.4f, 0.4f};
        p.startSpeed = {0.5f, 1.0f};
        p.startLifetime = {0.5f, 0.5f};
        p.gravityModifier = 0;
        p.destroyWhenFinished = true;
    });
    engine::Ref<engine::GameObject> alive = obj;
    // The burst is out as soon as AddComponent returns, before a frame has run, so its settings
    // have to go in through the callback.
    EXPECT_EQ(ps->particleCount(), 40);
    auto early = RenderFrame(0.05f);
    EXPECT_GT(Lit(early), 20);
    // With the frame above this makes 13 steps of 0.05 s, 0.65 s in all and past the 0.5 s
    // lifetime. The object is gone by then, so only the Ref may be asked, not `obj` or `ps`.
    for (int i = 0; i < 12; ++i) RenderFrame(0.05f);
    EXPECT_FALSE(alive) << "the finished burst removed its object";
    EXPECT_EQ(Lit(RenderFrame(0.05f)), 0);
}

TEST_F(ParticleSpritePixelTest, ABurstUploadsItsMeshOnceWhileItsParticlesMove) {
    engine::GameObject::Create("burst")->AddComponent<engine::ParticleSystem>([](engine::ParticleSystem& p) {
        p.startLifetime = {2, 2};
        p.startSize = {0.3f, 0.3f};
    });
    RenderFrame(0.05f);
    EXPECT_EQ(system_->stats().meshUploads, 1);
    auto a = RenderFrame(0.05f);
    // Uploads are counted per frame, so 0 means the mesh from the first frame is drawn again.
    EXPECT_EQ(system_->stats().meshUploads, 0);
    auto b = RenderFrame(0.05f);
    EXPECT_EQ(system_->stats().meshUploads, 0);
    EXPECT_NE(a, b) << "the particles moved without a new upload";
}

TEST_F(ParticleSpritePixelTest, ABillboardSpriteFacesTheCameraFromAnySide) {
    auto tex = std::make_shared<engine::Texture2D>(4, 4);
    auto* obj = engine::GameObject::Create("pickup");
    auto* sr = obj->AddComponent<engine::SpriteRenderer>([&](engine::SpriteRenderer& s) {
        s.sprite = engine::Sprite::Create(tex, engine::Rect(0, 0, 4, 4), {0.5f, 0.5f}, 2);  // 2 x 2 units
        s.color = {1, 0, 0, 1};
    });
    // Turned edge-on to the camera: a flat sprite vanishes, a billboard does not.
    obj->transform()->setEulerAngles({0, 90, 0});
    EXPECT_LT(Lit(RenderFrame()), 5);
    sr->billboard = true;
    auto px = RenderFrame();
    // At distance 6 with a 60 degree view, 64 pixels span about 6.9 units. The 2 x 2 sprite is
    // then some 18 pixels a side, about 340 in all, so 200 leaves room for edges.
    EXPECT_GT(Lit(px), 200);
    Rgba centre = At(px, 32, 32);
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g, 20);
}

}  // namespace
