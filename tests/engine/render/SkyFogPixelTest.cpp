// Fog, the sky box and the ambient refresh change what the GL backend draws.
#include "RenderTestScene.h"
#include "engine/render/DynamicGI.h"
#include "engine/render/Light.h"

namespace {

using namespace render_test;
using engine::Color;
using engine::Color32;

// The horizon colour also fills the bottom and the sun size is zero, so a caller varies only two
// colours and the star amount, and no sun disc can land on a sampled pixel.
std::shared_ptr<engine::Material> Sky(Color top, Color horizon, float stars) {
    auto m = std::make_shared<engine::Material>(engine::ShaderKind::Skybox);
    m->SetColor("_TopColor", top);
    m->SetColor("_HorizonColor", horizon);
    m->SetColor("_BottomColor", horizon);
    m->SetFloat("_Stars", stars);
    m->SetFloat("_SunSize", 0);
    return m;
}

// Sums the three colour channels and leaves alpha out, so two pixels can be ranked as darker or
// lighter whatever their hue.
int Brightness(Rgba c) { return c.r + c.g + c.b; }

class SkyFogPixelTest : public GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that function, so this one has to stop by
        // itself before it builds a scene.
        if (IsSkipped()) return;
        auto* sun = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
        sun->transform()->setEulerAngles({50, 30, 0});
        auto white = std::make_shared<engine::Texture2D>(1, 1);
        AddMeshObject("cube", MakeCube({0, 0}, Color32{200, 200, 200, 255}, {0, 0}, Color32{}),
                      engine::Material::Create(engine::ShaderKind::ChunkStandard, white));
    }
    // Camera in front of the cube: the cube fills the lower middle, the sky the top rows.
    engine::Camera* Look(float distance) {
        // The parameter is the camera's z and the target lies at z 0, so it measures the distance
        // to the target point, not to a cube face.
        auto* cam = AddCamera({0.5f, 0.5f, distance}, {0.5f, 0.5f, 0});
        cam->clearFlags = engine::CameraClearFlags::Skybox;
        return cam;
    }
};

TEST_F(SkyFogPixelTest, FogPullsDistantFacesTowardsTheFogColour) {
    engine::RenderSettings::skybox = Sky({0.2f, 0.4f, 0.9f, 1}, {0.7f, 0.8f, 1, 1}, 0);
    engine::RenderSettings::fogColor = {1, 0, 0, 1};
    engine::RenderSettings::fogMode = engine::FogMode::ExponentialSquared;
    engine::RenderSettings::fogDensity = 0.5f;
    Look(3);
    // Fog colour, mode and density are already set here; only the fog flag differs between the two
    // frames.
    Rgba clear = At(RenderFrame(), 32, 32);
    engine::RenderSettings::fog = true;
    Rgba foggy = At(RenderFrame(), 32, 32);
    // Without fog the face is grey; with it, at distance 3, mostly red (exp(-1.5^2) = 0.1 left).
    EXPECT_NEAR(clear.r, clear.g, 4);
    // The fog colour has full red and no green or blue, so red can only rise while the other two
    // sink. With about a tenth of the face left, the bound of one half leaves a wide margin.
    EXPECT_GT(foggy.r, clear.r);
    EXPECT_LT(foggy.g, clear.g / 2);
    EXPECT_LT(foggy.b, clear.b / 2);
}

TEST_F(SkyFogPixelTest, LinearFogLeavesNearFacesAndCoversFarOnes) {
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogMode = engine::FogMode::Linear;
    engine::RenderSettings::fogColor = {0, 0, 1, 1};
    engine::RenderSettings::fogStartDistance = 5;
    engine::RenderSettings::fogEndDistance = 10;
    // Linear fog runs from none at 5 to full at 10. Seen from z 2 the face lies before the start
    // and keeps its grey; from z 20 it lies past the end and only the fog's blue remains.
    auto* cam = Look(2);
    Rgba nearFace = At(RenderFrame(), 32, 32);
    // The move is along the line of sight, so the cube stays straight ahead and the same pixel can
    // be sampled again.
    cam->transform()->setPosition({0.5f, 0.5f, 20});
    Rgba farFace = At(RenderFrame(), 32, 32);
    EXPECT_GT(nearFace.r, 100);
    EXPECT_LT(farFace.r, 5);
    EXPECT_GT(farFace.b, 250);
}

TEST_F(SkyFogPixelTest, NightSkyDarkensTheSkyAndTheRefreshedAmbientDarkensTheTerrain) {
    engine::RenderSettings::ambientMode = engine::AmbientMode::Skybox;
    Look(3);
    engine::RenderSettings::skybox = Sky({0.3f, 0.55f, 0.95f, 1}, {0.75f, 0.85f, 1, 1}, 0);
    // The ambient light is taken from the sky in this call, so it must follow each skybox change
    // and come before the frame that is to show it.
    engine::DynamicGI::UpdateEnvironment();
    auto day = RenderFrame();
    engine::RenderSettings::skybox = Sky({0.01f, 0.02f, 0.08f, 1}, {0.05f, 0.07f, 0.15f, 1}, 1);
    engine::DynamicGI::UpdateEnvironment();
    auto night = RenderFrame();

    // Rows count from the top: row 1 shows sky, row 40 the cube.
    Rgba daySky = At(day, 32, 1), nightSky = At(night, 32, 1);
    EXPECT_GT(daySky.b, 150);
    // The night colours add up to 0.11 at the top and 0.27 at the horizon, against 1.8 and 2.6 by
    // day, so a third is a loose bound even with the stars on.
    EXPECT_LT(Brightness(nightSky), Brightness(daySky) / 3);
    Rgba dayFace = At(day, 32, 40), nightFace = At(night, 32, 40);
    // The sun is the same in both frames and still lights the face, so the test asks only for
    // darker, not for a ratio.
    EXPECT_LT(Brightness(nightFace), Brightness(dayFace));
}

TEST(AmbientRefreshTest, FollowsTheSkyColoursUnlessTheAmbientIsFlat) {
    // RenderSettings is global, so the test starts from the defaults and resets them again at the
    // end. The EXPECT checks do not return early, so that last reset runs even after a failed one.
    engine::RenderSettings::Reset();
    engine::RenderSettings::ambientMode = engine::AmbientMode::Skybox;
    // Top, horizon and bottom are all the same red, so the expected ambient is red however the
    // refresh weighs the three.
    engine::RenderSettings::skybox = Sky({1, 0, 0, 1}, {1, 0, 0, 1}, 0);
    engine::DynamicGI::UpdateEnvironment();
    EXPECT_NEAR(engine::RenderSettings::ambientLight.r, 1.0f, 1e-4f);
    EXPECT_NEAR(engine::RenderSettings::ambientLight.g, 0.0f, 1e-4f);
    // Flat ambient is the scene's own choice and stays.
    engine::RenderSettings::ambientMode = engine::AmbientMode::Flat;
    // None of these channels matches the green sky set next, so a refresh that wrote to a flat
    // ambient would show up in the comparison.
    engine::RenderSettings::ambientLight = {0.2f, 0.3f, 0.4f, 1};
    engine::RenderSettings::skybox = Sky({0, 1, 0, 1}, {0, 1, 0, 1}, 0);
    engine::DynamicGI::UpdateEnvironment();
    EXPECT_EQ(engine::RenderSettings::ambientLight, Color(0.2f, 0.3f, 0.4f, 1));
    engine::RenderSettings::Reset();
}

}  // namespace
