// The sun's soft shadows and the image effects, switched on and off, in the GL backend.
#include <set>

#include "RenderTestScene.h"
#include "engine/render/AmbientOcclusion.h"
#include "engine/render/Bloom.h"
#include "engine/render/Light.h"
#include "engine/render/MotionBlur.h"

namespace {

using namespace render_test;
using engine::Color32;

int Brightness(Rgba c) { return c.r + c.g + c.b; }

// A flat floor of 8 x 8 seen from above; a slab hovers over its middle.
class ShadowEffectsPixelTest : public GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        if (IsSkipped()) return;
        engine::RenderSettings::ambientMode = engine::AmbientMode::Flat;
        engine::RenderSettings::ambientLight = {0.5f, 0.5f, 0.5f, 1};
        sun = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
        sun->transform()->setEulerAngles({90, 0, 0});  // straight down
        white = std::make_shared<engine::Texture2D>(1, 1);
        material = engine::Material::Create(engine::ShaderKind::ChunkFancy, white);
        AddMeshObject("floor", Quad({-4, 0, 4}, {8, 0, 0}, {0, 0, -8}), material);
        slab = AddMeshObject("slab", Quad({-1, 2, 1}, {2, 0, 0}, {0, 0, -2}), material);
        // Above, looking down; the camera's up points along +z.
        cam = AddCamera({0, 10, 0}, {0, 0, 0.001f});
        cam->fieldOfView = 60;
    }
    // An upward-facing quad: start, edge along x, edge along -z.
    static std::shared_ptr<engine::Mesh> Quad(glm::vec3 start, glm::vec3 a, glm::vec3 b) {
        auto m = std::make_shared<engine::Mesh>();
        AddFace(*m, start, a, b, {0, 0}, Color32{200, 200, 200, 255});
        // The slab must cast from its underside as well: add the downward face too.
        AddFace(*m, start + b, a, -b, {0, 0}, Color32{200, 200, 200, 255});
        m->RecalculateNormals();
        m->RecalculateBounds();
        return m;
    }
    engine::Light* sun = nullptr;
    engine::Camera* cam = nullptr;
    engine::GameObject* slab = nullptr;
    std::shared_ptr<engine::Texture2D> white;
    std::shared_ptr<engine::Material> material;
};

TEST_F(ShadowEffectsPixelTest, SoftShadowFallsOnTheFloorBesideTheSlabAwayFromTheSun) {
    // The sun leans towards +z at 60 degrees: the slab's shadow lands 2 / tan(60) = 1.15
    // further along +z, partly beside the slab where the camera above can see it.
    sun->transform()->setEulerAngles({60, 0, 0});
    auto pixelOf = [this](glm::vec3 world) {
        glm::vec3 s = cam->WorldToScreenPoint(world);
        return glm::ivec2(static_cast<int>(s.x), kSize - 1 - static_cast<int>(s.y));
    };
    glm::ivec2 inShadow = pixelOf({0, 0, 1.6f}), inSun = pixelOf({0, 0, -1.6f}), onSlab = pixelOf({0, 2, 0});
    sun->shadows = engine::LightShadows::None;
    auto plain = RenderFrame();
    sun->shadows = engine::LightShadows::Soft;
    auto shadowed = RenderFrame();
    EXPECT_LT(Brightness(At(shadowed, inShadow.x, inShadow.y)) + 60, Brightness(At(plain, inShadow.x, inShadow.y)));
    EXPECT_NEAR(Brightness(At(shadowed, inSun.x, inSun.y)), Brightness(At(plain, inSun.x, inSun.y)), 6);
    EXPECT_NEAR(Brightness(At(shadowed, onSlab.x, onSlab.y)), Brightness(At(plain, onSlab.x, onSlab.y)), 6);
}

// Chunk meshes carry no normals; the chunk shader takes each face's own for the shadow
// lookup. A sunlit wall must not shadow itself, and one standing in the sun's way must
// still cast onto the floor behind it.
TEST_F(ShadowEffectsPixelTest, NormallessChunkWallsNeitherShadowThemselvesNorLoseTheirShadow) {
    engine::Destroy(slab);
    sun->transform()->setEulerAngles({60, 0, 0});  // light falls towards +z
    auto wall = std::make_shared<engine::Mesh>();
    // Facing -z, towards the sun, and its back; 2 wide, from y 0 to 2, at z = 0.
    AddFace(*wall, {1, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, 0}, Color32{200, 200, 200, 255});
    AddFace(*wall, {-1, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0}, Color32{200, 200, 200, 255});
    wall->RecalculateBounds();
    ASSERT_TRUE(wall->normals.empty());
    AddMeshObject("wall", wall, material);
    auto pixelOf = [this](glm::vec3 world) {
        glm::vec3 s = cam->WorldToScreenPoint(world);
        return glm::ivec2(static_cast<int>(s.x), kSize - 1 - static_cast<int>(s.y));
    };
    // From the sun's side, low, the wall fills the middle of the view.
    cam->transform()->setPosition({0, 1, -4});
    cam->transform()->LookAt({0, 1, 0});
    glm::ivec2 onWall = pixelOf({0, 1, 0});
    sun->shadows = engine::LightShadows::None;
    auto plain = RenderFrame();
    sun->shadows = engine::LightShadows::Soft;
    auto shadowed = RenderFrame();
    EXPECT_NEAR(Brightness(At(shadowed, onWall.x, onWall.y)), Brightness(At(plain, onWall.x, onWall.y)), 6);
    // From above, the floor just behind the wall lies in its shadow.
    cam->transform()->setPosition({0, 10, 0});
    cam->transform()->LookAt({0, 0, 0.001f});
    glm::ivec2 behind = pixelOf({0, 0, 0.6f});
    sun->shadows = engine::LightShadows::None;
    plain = RenderFrame();
    sun->shadows = engine::LightShadows::Soft;
    shadowed = RenderFrame();
    EXPECT_LT(Brightness(At(shadowed, behind.x, behind.y)) + 60, Brightness(At(plain, behind.x, behind.y)));
}

// The map is kept while nothing that casts changed, and drawn again when a caster moves.
TEST_F(ShadowEffectsPixelTest, AMovedCasterMovesItsShadowAndAStillViewReusesTheMap) {
    sun->transform()->setEulerAngles({60, 0, 0});
    sun->shadows = engine::LightShadows::Soft;
    auto pixelOf = [this](glm::vec3 world) {
        glm::vec3 s = cam->WorldToScreenPoint(world);
        return glm::ivec2(static_cast<int>(s.x), kSize - 1 - static_cast<int>(s.y));
    };
    const glm::ivec2 inShadow = pixelOf({0, 0, 1.6f});
    auto first = RenderFrame();
    const int drawsFirst = system_->stats().drawCalls;
    auto again = RenderFrame();
    EXPECT_LT(system_->stats().drawCalls, drawsFirst) << "no caster drawn again for an unchanged view";
    EXPECT_EQ(again, first);

    slab->transform()->setPosition({-2.9f, 0, 0});  // to the floor's edge: its shadow leaves the spot
    auto moved = RenderFrame();
    EXPECT_EQ(system_->stats().drawCalls, drawsFirst) << "the casters are drawn again";
    EXPECT_GT(Brightness(At(moved, inShadow.x, inShadow.y)), Brightness(At(first, inShadow.x, inShadow.y)) + 60);
}

TEST_F(ShadowEffectsPixelTest, SoftShadowEdgesAreGradedAndHardOnesAreNot) {
    sun->transform()->setEulerAngles({60, 0, 0});
    auto grades = [this] {
        std::set<int> seen;
        auto px = RenderFrame();
        for (int y = 0; y < kSize; ++y) seen.insert(Brightness(At(px, kSize / 2, y)));
        return seen.size();
    };
    sun->shadows = engine::LightShadows::Hard;
    size_t hard = grades();
    sun->shadows = engine::LightShadows::Soft;
    size_t soft = grades();
    EXPECT_GT(soft, hard);
}

TEST_F(ShadowEffectsPixelTest, ShadowsNeedAShadowReceivingMaterial) {
    sun->shadows = engine::LightShadows::Soft;
    sun->transform()->setEulerAngles({60, 0, 0});
    auto fancy = RenderFrame();
    material->setShader(engine::ShaderKind::ChunkStandard);
    auto standard = RenderFrame();
    int differ = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) differ += Brightness(At(fancy, x, y)) + 30 < Brightness(At(standard, x, y));
    EXPECT_GT(differ, 40);
}

TEST_F(ShadowEffectsPixelTest, BloomBrightensTheSurroundingsOfABrightPatchAndOffRestoresThem) {
    sun->intensity = 1;
    engine::RenderSettings::ambientLight = engine::Color::white();
    auto* bloom = cam->gameObject()->AddComponent<engine::Bloom>();
    bloom->threshold = 0.5f;
    bloom->intensity = 1;
    // Only the slab, white on black, in the middle of the view.
    engine::Destroy(engine::GameObject::Find("floor"));
    bloom->setEnabled(false);
    auto plain = RenderFrame();
    bloom->setEnabled(true);
    auto bloomed = RenderFrame();
    // A black point a little off the slab's edge (rows 25 to 39) picks up light.
    Rgba nearEdgePlain = At(plain, 32, 21), nearEdgeBloom = At(bloomed, 32, 21);
    EXPECT_LT(Brightness(nearEdgePlain), 10);
    EXPECT_GT(Brightness(nearEdgeBloom), Brightness(nearEdgePlain) + 15);
    bloom->setEnabled(false);
    EXPECT_LT(Brightness(At(RenderFrame(), 32, 21)), 10);
    EXPECT_EQ(system_->stats().postPasses, 0);
}

TEST_F(ShadowEffectsPixelTest, MotionBlurSmearsWhenTheCameraMovesAndNotWhenItStands) {
    auto* blur = cam->gameObject()->AddComponent<engine::MotionBlur>();
    blur->blurAmount = 1;
    engine::Destroy(engine::GameObject::Find("floor"));
    RenderFrame();
    auto still = RenderFrame();
    cam->transform()->setPosition({1.5f, 10, 0});
    auto moving = RenderFrame();
    blur->setEnabled(false);
    auto sharp = RenderFrame();
    // Standing still the blurred picture equals the plain one at the same pose: count the
    // grey in-between pixels that smearing makes along the slab's edges.
    auto inBetween = [](const std::vector<uint8_t>& px) {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                int b = Brightness(At(px, x, y));
                n += b > 60 && b < 450;
            }
        return n;
    };
    EXPECT_GT(inBetween(moving), inBetween(sharp) + 20);
    EXPECT_LT(inBetween(still), inBetween(moving));
}

TEST_F(ShadowEffectsPixelTest, AmbientOcclusionDarkensTheFloorBesideAWallOnly) {
    // A wall standing on the floor, seen at a slant; the floor along its foot darkens.
    engine::Destroy(slab);
    auto wall = std::make_shared<engine::Mesh>();
    AddFace(*wall, {-4, 0, 0}, {8, 0, 0}, {0, 3, 0}, {0, 0}, Color32{200, 200, 200, 255});
    wall->RecalculateNormals();
    wall->RecalculateBounds();
    AddMeshObject("wall", wall, material);
    cam->transform()->setPosition({0, 4, 5});
    cam->transform()->LookAt({0, 0, 0});
    auto* ao = cam->gameObject()->AddComponent<engine::AmbientOcclusion>();
    ao->intensity = 1;
    ao->radius = 0.6f;
    ao->setEnabled(false);
    auto plain = RenderFrame();
    ao->setEnabled(true);
    auto occluded = RenderFrame();
    int darker = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) darker += Brightness(At(occluded, x, y)) + 20 < Brightness(At(plain, x, y));
    EXPECT_GT(darker, 10);
    EXPECT_LT(darker, kSize * kSize / 2) << "occlusion is local, not a darkening of everything";
}

}  // namespace
