// A window standing still keeps its last picture: frames that would draw what is already on
// screen are skipped, and every kind of change draws again.
#include <filesystem>
#include <functional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MotionBlur.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "RenderTestScene.h"

namespace {

using namespace engine;

// A quad in front of the camera, a sun, and an interface with a text and an image.
class UnchangedFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Screen's size is global state shared with other tests; it is kept here and put back in
        // TearDown.
        saved = {Screen::width, Screen::height};
        Screen::width = 320;
        Screen::height = 240;
        RenderSettings::Reset();
        runtime.AddSystem(render);
        runtime.AddSystem(ui);
        camera = render_test::AddCamera({0, 0, -5}, {0, 0, 0});
        auto mesh = render_test::MakeCube(render_test::Tile(0, 0), {}, render_test::Tile(1, 0), {});
        material = Material::Create(ShaderKind::ChunkStandard, render_test::MakeAtlas());
        cube = render_test::AddMeshObject("cube", mesh, material);
        sun = GameObject::Create("sun")->AddComponent<Light>();
        auto* canvasObj = GameObject::Create("Canvas");
        canvasObj->AddComponent<ui::Canvas>();
        image = ui::CreateUIObject("image", canvasObj)->AddComponent<ui::Image>();
        image->GetComponent<ui::RectTransform>()->sizeDelta = {40, 20};
        // Without a system font the text pointer stays null, and tests that use it have to check
        // it and skip.
        if (ui::Font::Default())
            text = ui::CreateUIObject("text", canvasObj)->AddComponent<ui::Text>([](ui::Text& t) {
                t.text = "a";
                t.fontSize = 20;
            });
        render->SetSkipUnchangedFrames(true);
    }
    void TearDown() override {
        RenderSettings::Reset();
        Screen::width = saved.x;
        Screen::height = saved.y;
    }

    // Runs a frame; true when it was drawn rather than kept.
    bool Drew() {
        // Each call runs a whole frame of 1/60 second, so this is a step and not a query: calling
        // it twice advances the scene twice. A kept frame raises the skipped counter, so an
        // unchanged counter means the frame was drawn.
        int64_t skipped = render->skippedFrames();
        runtime.Frame(1.0f / 60);
        return render->skippedFrames() == skipped;
    }
    // Frames until the picture has settled and the next frame is kept.
    void Settle() {
        // Stops at the first kept frame or after four drawn ones; in the latter case the count is
        // tested first and no fifth frame runs here. The assertion then runs one more frame, which
        // has to be kept. A failed ASSERT leaves only this helper, and the calling test goes on.
        for (int i = 0; i < 4 && Drew();) ++i;
        ASSERT_FALSE(Drew()) << "an unchanged frame is kept once the picture settled";
    }

    // Members are destroyed in reverse order of declaration, so standing first makes the window
    // the last to go. It stays null in the tests that use the null backend.
    std::unique_ptr<Window> window;  // outlives the systems, whose GL names live in its context
    Runtime runtime;
    // A default that needs no GL context. The window fixture replaces it before it calls this
    // class's SetUp, which hands the pointer to the runtime.
    std::shared_ptr<RenderSystem> render = std::make_shared<RenderSystem>(std::make_unique<NullBackend>());
    std::shared_ptr<ui::UiSystem> ui = std::make_shared<ui::UiSystem>();
    // The raw pointers refer to objects in the scene that SetUp builds; the fixture does not
    // delete them.
    Camera* camera = nullptr;
    GameObject* cube = nullptr;
    std::shared_ptr<Material> material;
    Light* sun = nullptr;
    ui::Image* image = nullptr;
    ui::Text* text = nullptr;
    glm::ivec2 saved{0};
};

TEST_F(UnchangedFrameTest, IdenticalFramesDrawOnceThenKeepThePicture) {
    int draws = 0;
    // A bool adds as 0 or 1, so this counts the drawn frames: the first one draws and the other
    // nine are kept.
    for (int i = 0; i < 10; ++i) draws += Drew();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(render->skippedFrames(), 9);
    // The backend's totals add up over frames, so the one call of the first frame is still the
    // whole sum after ten.
    EXPECT_EQ(render->backend().totals().drawCalls, 1) << "a kept frame draws nothing";
    EXPECT_FALSE(ui->lastFrame().gl);
}

// Motion blur compares a view with the frame before: when the camera stops, the next frame
// still looks different (sharp), so it is drawn too.
TEST_F(UnchangedFrameTest, WithMotionBlurTheFrameAfterTheCameraStopsIsDrawnToo) {
    camera->gameObject()->AddComponent<MotionBlur>();
    Settle();
    camera->transform()->Translate({0.1f, 0, 0});
    EXPECT_TRUE(Drew()) << "moved";
    EXPECT_TRUE(Drew()) << "stopped";
    EXPECT_FALSE(Drew());
    // Switching the effect off is a change in itself and costs one draw. After that nothing
    // depends on the previous view, so the second frame is already kept.
    camera->GetComponent<MotionBlur>()->setEnabled(false);
    EXPECT_TRUE(Drew()) << "blur switched off";
    EXPECT_FALSE(Drew()) << "without motion blur one draw settles the picture";
}

TEST_F(UnchangedFrameTest, OffByDefaultEveryFrameIsDrawn) {
    // Undoes the switch that SetUp turned on. The scene stands still, so the five draw calls below
    // are one for each repeated frame.
    render->SetSkipUnchangedFrames(false);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Drew());
    EXPECT_EQ(render->backend().totals().drawCalls, 5);
}

TEST_F(UnchangedFrameTest, EveryKindOfChangeDrawsAgain) {
    // The cases below write through the text pointer, so the whole list is skipped when there is
    // no font.
    if (!text) GTEST_SKIP() << "no system font";
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order on one scene and their changes pile up, so the order matters:
    // the renderer is enabled after it was disabled, fog is on before its colour changes, and the
    // effect setting needs the MotionBlur the case before it added. Some cases alter no value:
    // MarkChanged, Apply and the screenshot request must cause a draw just by being called.
    const Case cases[] = {
        {"camera moved", [&] { camera->transform()->Translate({0.1f, 0, 0}); }},
        {"camera turned", [&] { camera->transform()->Rotate({0, 1, 0}); }},
        {"camera field of view", [&] { camera->fieldOfView = 50; }},
        {"object moved", [&] { cube->transform()->Translate({0, 0.1f, 0}); }},
        {"mesh changed", [&] { cube->GetComponent<MeshFilter>()->sharedMesh->MarkChanged(); }},
        {"material colour", [&] { material->setColor({1, 0, 0, 1}); }},
        {"material texture offset", [&] { material->mainTextureOffset = {0.5f, 0}; }},
        {"material queue", [&] { material->renderQueue = 5; }},
        {"texture pixels", [&] { material->mainTexture()->Apply(); }},
        {"texture filter", [&] { material->mainTexture()->filterMode = FilterMode::Bilinear; }},
        {"renderer disabled", [&] { cube->GetComponent<MeshRenderer>()->setEnabled(false); }},
        {"renderer enabled", [&] { cube->GetComponent<MeshRenderer>()->setEnabled(true); }},
        {"sun turned", [&] { sun->transform()->Rotate({10, 0, 0}); }},
        {"sun colour", [&] { sun->color = {1, 0.5f, 0.5f, 1}; }},
        {"fog on", [] { RenderSettings::fog = true; }},
        {"fog colour", [] { RenderSettings::fogColor = {0.2f, 0.3f, 0.4f, 1}; }},
        {"ambient light", [] { RenderSettings::ambientIntensity = 0.5f; }},
        {"effect added", [&] { camera->gameObject()->AddComponent<MotionBlur>(); }},
        {"effect setting", [&] { camera->GetComponent<MotionBlur>()->blurAmount = 0.3f; }},
        {"object added", [&] { render_test::AddMeshObject("more", cube->GetComponent<MeshFilter>()->sharedMesh, material, {1, 0, 0}); }},
        {"interface text", [&] { text->text = "b"; }},
        {"interface image colour", [&] { image->color = {0, 1, 0, 1}; }},
        {"interface image hidden", [&] { image->gameObject()->SetActive(false); }},
        {"window size", [] { Screen::width = 400; }},
        {"screenshot requested", [&] { render->RequestScreenshot("/nonexistent/none.png"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Settling before each change means the frame after it can be drawn only because of that
        // change, not as a late effect of the case before.
        Settle();
        c.change();
        EXPECT_TRUE(Drew());
    }
}

TEST_F(UnchangedFrameTest, WritesThatChangeNothingKeepThePicture) {
    if (!text) GTEST_SKIP() << "no system font";
    Settle();
    // Each of these writes stores the value that is already there. Change detection that counted
    // writes instead of comparing what would be drawn would fail here.
    material->setColor(material->color());
    material->SetTexture("_MainTex", material->mainTexture());
    text->text = "a";
    image->color = image->color;
    camera->transform()->setPosition(camera->transform()->position());
    EXPECT_FALSE(Drew());
}

TEST_F(UnchangedFrameTest, InterfaceGraphicsOffScreenChangeNothing) {
    auto* rt = image->GetComponent<ui::RectTransform>();
    // The screen is 320 wide, so 1000 units to the left puts the 40 wide image far outside, and so
    // does the 1100 used next. The position differs but the picture does not.
    rt->anchoredPosition = {-1000, 0};
    Settle();
    rt->anchoredPosition = {-1100, 30};
    EXPECT_FALSE(Drew()) << "an image moving about off screen";
    // Half of 320 is 160, which puts the image's centre on the left edge: it spans -180 to -140
    // around the screen's centre, so 20 of its 40 units are visible.
    rt->anchoredPosition = {-Screen::width / 2.0f, 0};
    EXPECT_TRUE(Drew()) << "an image half on screen";
}

TEST_F(UnchangedFrameTest, ANewMaterialAtAFreedOnesAddressIsNotTakenForIt) {
    Settle();
    // Each replacement frees the last material; the allocator may well hand its address out again.
    for (int i = 0; i < 4; ++i) {
        // Blue goes 1/2, 1/3, 1/4, 1/5 while shader and texture stay the same, so only the colour
        // tells one material from the next. The new one is made while the current one still lives,
        // so an address can come back only from a material freed in an earlier round.
        auto other = Material::Create(ShaderKind::ChunkStandard, material->mainTexture(), {0, 0, 1.0f / (i + 2), 1});
        cube->GetComponent<MeshRenderer>()->setSharedMaterial(other);
        // The renderer let go of the old material on the line above; this drops the fixture's own
        // reference, which is what lets it be freed.
        material = other;
        EXPECT_TRUE(Drew()) << i;
        Settle();
    }
}

TEST_F(UnchangedFrameTest, LiveParticlesDrawEveryFrame) {
    // With a rate of zero, only the Emit call makes particles. They live 10 seconds, far longer
    // than the six frames of 1/60 second checked below, so they are alive throughout. Settle is
    // not used here because it needs a kept frame.
    auto* ps = GameObject::Create("sparks")->AddComponent<ParticleSystem>([](ParticleSystem& p) {
        p.loop = true;
        p.startLifetime = {10, 10};
        p.rateOverTime = 0;
    });
    ps->transform()->setPosition({0, 0, 2});
    ps->Emit(3);
    // Their draws carry the seconds since emission, so no two frames are alike.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Drew()) << i;
}

// In a real (offscreen) window with the GL backend.
class UnchangedWindowFrameTest : public UnchangedFrameTest {
protected:
    // The main window and the render system must be in place before the base SetUp runs, because
    // that adds the render pointer to the runtime and builds the scene.
    void SetUp() override {
        window = testing_gl::OpenTestWindow(160, 120);
        if (!window) GTEST_SKIP() << "no OpenGL context can be created on this machine";
        Window::setMain(window.get());
        render = RenderSystem::ForWindow(window.get());
        UnchangedFrameTest::SetUp();
        camera->backgroundColor = {0, 0, 1, 1};
        // Takes a redraw request that opening the window may have left behind, so that a redraw in
        // a test comes from what the test did.
        window->TakeRedrawRequest();
    }
    void TearDown() override {
        // The scene settings are restored while the main window is still set. The window object
        // itself lives on until the fixture's members are destroyed.
        UnchangedFrameTest::TearDown();
        Window::setMain(nullptr);
    }
};

TEST_F(UnchangedWindowFrameTest, AnExposedWindowIsDrawnAgain) {
    Settle();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    // Window events carry the id of the window they are meant for, so the made-up event has to
    // name this one.
    e.window.windowID = window->windowId();
    // SDL copies the event into its queue, so the local variable need not outlive the call. The
    // event takes effect in the frame that Drew runs next.
    SDL_PushEvent(&e);
    EXPECT_TRUE(Drew());
    EXPECT_TRUE(ui->lastFrame().gl) << "the interface is drawn over the view again";
    EXPECT_FALSE(Drew());
    window->SetSize(200, 150);
    EXPECT_TRUE(Drew());
}

// Asked for after the render of a kept frame, a shot waits for the next frame and shows the
// picture, not the back buffer the kept frame left alone.
TEST_F(UnchangedWindowFrameTest, AShotAskedForAfterAKeptRenderShowsThePicture) {
    // Asks for a screenshot from inside a frame, in its own Render. The exchange empties the path
    // as it hands it over, so one assignment to file leads to exactly one request, and with an
    // empty path the system does nothing.
    struct AskLate : EngineSystem {
        RenderSystem* render = nullptr;
        std::filesystem::path file;
        void Render() override {
            if (!file.empty()) render->RequestScreenshot(std::exchange(file, {}));
        }
    };
    auto late = std::make_shared<AskLate>();
    late->render = render.get();
    // Added after the renderer, so that its request comes once the renderer has already decided to
    // keep the frame.
    runtime.AddSystem(late);
    Settle();
    auto file = std::filesystem::path(::testing::TempDir()) / "kept-frame-shot.png";
    // A picture left by an earlier run could otherwise be loaded below and pass for the new one.
    std::filesystem::remove(file);
    late->file = file;
    // Two frames are involved: this one is kept and ends with the request pending, and the next is
    // drawn because of it and writes the file.
    EXPECT_FALSE(Drew()) << "the frame was kept before the shot was asked for";
    EXPECT_TRUE(render->screenshotPending());
    EXPECT_TRUE(Drew());
    ASSERT_TRUE(render->lastScreenshotOk());
    auto shot = LoadPictureFile(file);
    ASSERT_TRUE(shot);
    // The corner shows the camera's blue background.
    EXPECT_EQ(shot->pixels[0], 0);
    // Pixels are stored as four bytes each, so offset 2 is the blue of the first pixel, in the top
    // left corner.
    EXPECT_EQ(shot->pixels[2], 255);
}

}  // namespace
