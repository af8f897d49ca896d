// A chunk-style cube drawn by the GL backend: atlas texels and face colours where expected.
#include <algorithm>
#include <cmath>

#include "RenderTestScene.h"
#include "engine/render/Light.h"
#include "engine/render/gl/GlMeshCache.h"

namespace {

using namespace render_test;
using engine::Color32;

class ChunkPixelTest : public GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        if (IsSkipped()) return;
        // Full white light: the chunk shader's light term is then exactly 1.
        engine::RenderSettings::ambientMode = engine::AmbientMode::Flat;
        engine::RenderSettings::ambientLight = engine::Color::white();
        auto* sun = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
        sun->transform()->setEulerAngles({50, 30, 0});
        atlas_ = MakeAtlas();
        material_ = engine::Material::Create(engine::ShaderKind::ChunkStandard, atlas_);
    }
    std::shared_ptr<engine::Texture2D> atlas_;
    std::shared_ptr<engine::Material> material_;
};

void ExpectNear(Rgba got, Rgba want, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST_F(ChunkPixelTest, FrontFaceShowsItsTileTimesItsFaceColour) {
    // Front face: green tile (column 1, row 0), face colour half grey-blue.
    AddMeshObject("cube", MakeCube(Tile(1, 0), Color32{255, 128, 64, 255}, Tile(0, 1), Color32{255, 255, 255, 255}),
                  material_);
    // Straight in front of the +z face, close enough that the face fills the view.
    AddCamera({0.5f, 0.5f, 0.9f}, {0.5f, 0.5f, 0});
    auto px = RenderFrame();
    // The camera looks towards -z, so screen left is +x: uv (e, 0) at A = start lies on the
    // right. Tile column 1 covers u 0.5..1; its texels are x = 2 (full) and 3 (half).
    Rgba left = At(px, 16, 32), right = At(px, 48, 32);
    // Green x face colour (g = 128): full-shade texel gives 128, half-shade 64.
    ExpectNear(left, {0, 128, 0, 255});
    ExpectNear(right, {0, 64, 0, 255});
}

TEST_F(ChunkPixelTest, TopFaceUsesItsOwnTileAndColour) {
    // Top face: blue tile (0, 1), colour white; front face red with dark colour.
    AddMeshObject("cube", MakeCube(Tile(0, 0), Color32{60, 60, 60, 255}, Tile(0, 1), Color32{255, 255, 255, 255}),
                  material_);
    // From above, looking down at the top face.
    AddCamera({0.5f, 1.9f, -0.5f}, {0.5f, 1.0f, -0.5001f});
    auto px = RenderFrame();
    Rgba centre = At(px, 32, 32);
    EXPECT_GT(centre.b, 100);
    EXPECT_LT(centre.r, 10);
    EXPECT_LT(centre.g, 10);
}

TEST_F(ChunkPixelTest, FastModeKeepsHalfTransparentTexelsAndStandardCutsThemOut) {
    // A texel of alpha 0.3 is a leaf hole: opaque in the fast mode, a hole in the others.
    auto tex = std::make_shared<engine::Texture2D>(1, 1);
    tex->SetPixel(0, 0, {0, 0.5f, 0, 0.3f});
    tex->Apply();
    struct Case {
        engine::ShaderKind kind;
        bool hole;
    };
    for (Case c : {Case{engine::ShaderKind::ChunkFast, false}, Case{engine::ShaderKind::ChunkStandard, true},
                   Case{engine::ShaderKind::ChunkFancy, true}}) {
        SCOPED_TRACE(engine::Shader::Name(c.kind));
        auto* obj = AddMeshObject("leaves", MakeCube({0, 0}, Color32{}, {0, 0}, Color32{}),
                                  engine::Material::Create(c.kind, tex));
        auto* cam = AddCamera({0.5f, 0.5f, 0.9f}, {0.5f, 0.5f, 0}, {1, 0, 1, 1});
        Rgba centre = At(RenderFrame(), 32, 32);
        if (c.hole) ExpectNear(centre, {255, 0, 255, 255});
        else ExpectNear(centre, {0, 128, 0, 255});
        engine::Destroy(obj);
        engine::Destroy(cam->gameObject());
        runtime_->Frame(0.01f);
    }
}

// A vertex holds only the lists its mesh carries; what a mesh lacks reads a constant. A mesh
// that drops or gains a list is laid out again at its next upload.
TEST_F(ChunkPixelTest, AMeshUploadsOnlyTheListsItCarries) {
    auto mesh = MakeCube(Tile(1, 0), Color32{255, 128, 64, 255}, Tile(0, 1), Color32{255, 255, 255, 255});
    mesh->normals.clear();  // as a chunk's
    using Cache = engine::GlMeshCache;
    EXPECT_EQ(Cache::LayoutOf(*mesh).stride, 24) << "position, uv, colour";
    EXPECT_EQ(Cache::UploadBytes(*mesh), 8 * 24 + 12 * sizeof(uint32_t));
    AddMeshObject("cube", mesh, material_);
    AddCamera({0.5f, 0.5f, 0.9f}, {0.5f, 0.5f, 0});
    ExpectNear(At(RenderFrame(), 16, 32), {0, 128, 0, 255});
    mesh->colors.clear();  // now white, the constant
    mesh->MarkChanged();
    EXPECT_EQ(Cache::LayoutOf(*mesh).stride, 20);
    ExpectNear(At(RenderFrame(), 16, 32), {0, 255, 0, 255});
    mesh->colors.assign(mesh->vertices.size(), Color32{255, 64, 255, 255});
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    mesh->MarkChanged();
    EXPECT_EQ(Cache::LayoutOf(*mesh).stride, 52) << "every list";
    ExpectNear(At(RenderFrame(), 16, 32), {0, 64, 0, 255});
    engine::Mesh bare;
    bare.vertices = mesh->vertices;
    EXPECT_EQ(Cache::LayoutOf(bare).stride, 12);
    EXPECT_EQ(Cache::UploadBytes(bare), 8u * 12u) << "no triangles, no indices";
}

TEST_F(ChunkPixelTest, ALitMaterialsColourPropertyTintsItsMeshAndCanBeSetBack) {
    // A creature's red flash: "_Color" to red, then back to the stored colour.
    auto lit = engine::Material::Create(engine::ShaderKind::Lit, std::make_shared<engine::Texture2D>(1, 1));
    auto* obj = AddMeshObject("creature", MakeCube({0, 0}, Color32{}, {0, 0}, Color32{}), lit);
    AddCamera({0.5f, 0.5f, 0.9f}, {0.5f, 0.5f, 0});
    auto* renderer = obj->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer->material()->HasProperty("_Color"));
    engine::Color stored = renderer->material()->GetColor("_Color");
    Rgba plain = At(RenderFrame(), 32, 32);
    renderer->material()->SetColor("_Color", engine::Color::red());
    Rgba red = At(RenderFrame(), 32, 32);
    renderer->material()->SetColor("_Color", stored);
    Rgba back = At(RenderFrame(), 32, 32);
    EXPECT_GT(red.r, 100);
    EXPECT_LT(red.g, 5);
    EXPECT_LT(red.b, 5);
    EXPECT_GT(plain.g, 100);
    ExpectNear(back, plain, 0);
}

// The same shader sources build for GL ES 3.0 and draw the same pixels as GL 3.3 core.
std::vector<uint8_t> DrawCubeWith(engine::GlProfile profile) {
    auto window = testing_gl::OpenTestWindow(GlSceneTest::kSize, GlSceneTest::kSize, profile);
    if (!window) return {};
    engine::RenderSettings::Reset();
    engine::RenderSettings::ambientMode = engine::AmbientMode::Flat;
    engine::RenderSettings::ambientLight = engine::Color::white();
    std::vector<uint8_t> pixels;
    {
        engine::Runtime runtime;
        runtime.AddSystem(engine::RenderSystem::ForWindow(window.get()));
        auto grab = std::make_shared<PixelGrab>(window.get());
        runtime.AddSystem(grab);
        engine::GameObject::Create("Sun")->AddComponent<engine::Light>()->transform()->setEulerAngles({50, 30, 0});
        for (auto kind : {engine::ShaderKind::ChunkFast, engine::ShaderKind::ChunkFancy}) {
            auto* cube = AddMeshObject("cube", MakeCube(Tile(1, 0), Color32{255, 128, 64, 255}, Tile(0, 1), Color32{}),
                                       engine::Material::Create(kind, MakeAtlas()));
            AddCamera({0.5f, 0.5f, 0.9f}, {0.5f, 0.5f, 0});
            runtime.Frame(0.02f);
            pixels.insert(pixels.end(), grab->pixels.begin(), grab->pixels.end());
            engine::Destroy(cube);
            engine::Destroy(engine::Camera::main()->gameObject());
            runtime.Frame(0.02f);
        }
    }
    engine::RenderSettings::Reset();
    return pixels;
}

TEST(ChunkPixelProfileTest, GlEsDrawsWhatDesktopGlDraws) {
    auto core = DrawCubeWith(engine::GlProfile::Core33);
    if (core.empty()) GTEST_SKIP() << "no OpenGL context can be created on this machine";
    auto es = DrawCubeWith(engine::GlProfile::Es30);
    if (es.empty()) GTEST_SKIP() << "no OpenGL ES 3.0 context on this machine";
    ASSERT_EQ(es.size(), core.size());
    EXPECT_EQ(es, core);
    EXPECT_NE(std::count(core.begin(), core.end(), 0), static_cast<long>(core.size())) << "something was drawn";
}

}  // namespace
