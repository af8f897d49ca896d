// The viewer scene headless, driven by scripted keys and drags, drawn by the null backend.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "scenes/ViewerControls.h"
#include "scenes/ViewerScene.h"
#include "scenes/ViewerWorld.h"

namespace {

using namespace engine;

// The fixture builds the viewer scene in a Runtime with scripted input and a null render backend,
// so keys, drags and mesh uploads can be checked without a window. Tests press keys, run frames of
// 1/30 s, then read the world, the controls, the camera or the render statistics. Input and
// RenderSettings are static state shared between tests, so TearDown resets both.
class ViewerSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps a value from the caller's environment from reaching the scene.
        unsetenv("BLOCKWORLD_VIEWER");
        Input::Reset();
        Screen::width = 640;
        Screen::height = 360;
        runtime.AddSystem(std::make_shared<InputSystem>(input));
        runtime.AddSystem(render);
        runtime.RegisterScene("viewer", scenes::BuildViewerScene);
        runtime.LoadSceneNow("viewer");
        Frames(2);
        // These stay null when the scene did not build them, which is why tests assert them before
        // use.
        world = FindObjectOfType<scenes::ViewerWorld>();
        controls = FindObjectOfType<scenes::ViewerControls>();
        camera = Camera::main();
    }
    void TearDown() override {
        Input::Reset();
        RenderSettings::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The input steps before the runtime, so a key pressed ahead of Frames(1) is read in
            // that same frame.
            input->NextFrame();
            runtime.Frame(1.0f / 30.0f);
        }
    }
    // Runs two frames, one with the key down and one with it up, so a second Tap of the same key
    // counts as a new press. Afterwards the render statistics belong to the second frame, so a
    // test that needs those of the key press must press the key itself.
    void Tap(KeyCode k) {
        input->PressKey(k);
        Frames(1);
        input->ReleaseKey(k);
        Frames(1);
    }

    Runtime runtime;
    std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();
    std::shared_ptr<RenderSystem> render = std::make_shared<RenderSystem>(std::make_unique<NullBackend>());
    scenes::ViewerWorld* world = nullptr;
    scenes::ViewerControls* controls = nullptr;
    Camera* camera = nullptr;
};

TEST_F(ViewerSceneTest, EveryVisibleChunkIsMeshedAndDrawnWithoutUploadsOnceShown) {
    ASSERT_TRUE(world && controls && camera);
    EXPECT_GT(world->chunkCount(), 20);
    EXPECT_GT(render->stats().drawCalls, 20);
    Frames(1);
    EXPECT_EQ(render->stats().meshUploads, 0);
}

TEST_F(ViewerSceneTest, TheModeKeyCyclesModesWithTheirMaterialsEffectsFogAndShadows) {
    ASSERT_TRUE(world && controls && camera);
    EXPECT_EQ(world->mode(), GraphicsMode::Fancy);
    auto* bloom = camera->GetComponent<Bloom>();
    ASSERT_TRUE(bloom);
    struct Step {
        GraphicsMode mode;
        bool effects;
    };
    // From Fancy, three taps lead through Insane and Fast back to Fancy. Bloom, fog and soft
    // shadows switch together, and are on only in Insane.
    for (Step s : {Step{GraphicsMode::Insane, true}, Step{GraphicsMode::Fast, false}, Step{GraphicsMode::Fancy, false}}) {
        Tap(KeyCode::G);
        EXPECT_EQ(world->mode(), s.mode);
        EXPECT_EQ(bloom->enabled(), s.effects);
        EXPECT_EQ(RenderSettings::fog, s.effects);
        EXPECT_EQ(controls->sun->shadows, s.effects ? LightShadows::Soft : LightShadows::None);
    }
}

TEST_F(ViewerSceneTest, AModeChangeUploadsEachChunkOnceAndThenNothing) {
    ASSERT_TRUE(world);
    input->PressKey(KeyCode::G);
    Frames(1);  // the key is read in Update; chunks are meshed again and drawn in this frame
    int uploads = render->stats().meshUploads;
    EXPECT_GT(uploads, 20);
    // The upper limit catches chunks that are uploaded twice, with room for one mesh beyond the
    // chunks.
    EXPECT_LE(uploads, world->chunkCount() + 1);
    Frames(1);
    EXPECT_EQ(render->stats().meshUploads, 0);
}

TEST_F(ViewerSceneTest, NightSwapsTheSkyAndDarkensTheAmbient) {
    ASSERT_TRUE(controls);
    auto daySky = RenderSettings::skybox;
    Color dayAmbient = RenderSettings::ambientLight;
    Tap(KeyCode::N);
    EXPECT_TRUE(controls->night);
    EXPECT_NE(RenderSettings::skybox, daySky);
    EXPECT_LT(RenderSettings::ambientLight.r + RenderSettings::ambientLight.g + RenderSettings::ambientLight.b,
              (dayAmbient.r + dayAmbient.g + dayAmbient.b) / 2);
    Tap(KeyCode::N);
    EXPECT_EQ(RenderSettings::skybox, daySky);
}

TEST_F(ViewerSceneTest, KeysFlyTheCameraAndADragTurnsIt) {
    ASSERT_TRUE(camera);
    glm::vec3 start = camera->transform()->position();
    glm::vec3 forward = camera->transform()->forward();
    input->PressKey(KeyCode::W);
    Frames(15);
    input->ReleaseKey(KeyCode::W);
    Frames(1);
    // The dot product counts only movement along the starting view direction. 15 frames are half a
    // second, so the camera has to average more than 4 units a second.
    EXPECT_GT(glm::dot(camera->transform()->position() - start, forward), 2.0f);
    float yaw = camera->transform()->eulerAngles().y;
    input->TouchDown(0, {100, 100});
    Frames(1);
    input->TouchMove(0, {140, 100});
    Frames(1);
    input->TouchUp(0);
    Frames(1);
    // The drag covers 40 pixels sideways at 0.25 degrees a pixel, so the yaw should grow by 10
    // degrees, give or take half a degree.
    EXPECT_NEAR(camera->transform()->eulerAngles().y, yaw + 40 * 0.25f, 0.5f);
}

TEST_F(ViewerSceneTest, CrumbsBurstOnTheirOwnAndTidyThemselvesAway) {
    Frames(45);  // past the first automatic burst at one second
    auto bursts = FindObjectsOfType<ParticleSystem>();
    ASSERT_FALSE(bursts.empty());
    // The Ref turns false once its object is destroyed, so it can still be tested after the burst
    // has removed itself, when a plain pointer would dangle.
    Ref<GameObject> first = bursts.front()->gameObject();
    Frames(45);
    EXPECT_FALSE(first) << "a finished burst removes itself";
}

}  // namespace
