/*
 * Opens small GL windows and checks what comes back from them: the kind of context, the row order
 * of the pixels, the PNG on disk, and what a resize or a hidden window does to the next frame. The
 * earlier window tests clear the window with direct GL calls, while the later ones give it to a
 * Runtime through RenderSystem::ForWindow and let a frame draw. Tests that need a context skip
 * where none can be made; the picture tests need no window.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderSystem.h"
#include "GlTestWindow.h"

namespace {

// Pairs the profile to ask for with the answer expected: gles also decides which minimum version
// the test demands.
struct ProfileCase {
    const char* name;
    engine::GlProfile profile;
    bool gles;
};
// GoogleTest finds this by argument lookup and uses it to print the parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

class WindowProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(WindowProfileTest, OpensContextOfTheAskedKindAndReadsBackTheClearColour) {
    auto window = testing_gl::OpenTestWindow(40, 30, GetParam().profile);
    if (!window) GTEST_SKIP() << "no " << GetParam().name << " context on this machine";
    EXPECT_EQ(window->isGles(), GetParam().gles);
    // Asks the context itself, so the check does not rest on the window's own flag alone.
    EXPECT_EQ(epoxy_is_desktop_gl(), !GetParam().gles);
    // epoxy gives the version as ten times the major number plus the minor, so 33 means 3.3. A
    // driver may hand out a newer context, hence at least and not equal.
    EXPECT_GE(epoxy_gl_version(), GetParam().gles ? 30 : 33);
    EXPECT_EQ(window->sizeInPixels(), glm::ivec2(40, 30));

    // Red in the top half only: the read-back must put the top row first.
    glViewport(0, 0, 40, 30);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The scissor box limits glClear, and GL counts y from the bottom, so rows 15 to 29 are the
    // upper half of the window.
    glScissor(0, 15, 40, 15);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    auto px = window->ReadPixels();
    ASSERT_EQ(px.size(), 40u * 30u * 4u);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[2], 0);
    // Row 29 is the last of 30: 29 * 40 pixels * 4 bytes = 4640, the first byte of the bottom row,
    // which kept the blue of the first clear.
    size_t bottom = (29u * 40u) * 4u;
    EXPECT_EQ(px[bottom], 0);
    EXPECT_EQ(px[bottom + 2], 255);
}

// The last argument turns each case's name into the test name's suffix, so the names may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Profiles, WindowProfileTest,
                         ::testing::Values(ProfileCase{"Core33", engine::GlProfile::Core33, false},
                                           ProfileCase{"Es30", engine::GlProfile::Es30, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowTest, WritesTheFrameAsAnOpaquePng) {
    BW_OPEN_GL_WINDOW_OR_SKIP(window, 8, 4);
    // Alpha is cleared to 0 on purpose: the 255 expected in the file shows that the window's alpha
    // is not carried over.
    glClearColor(0.0f, 1.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    auto path = std::filesystem::path(::testing::TempDir()) / "window-shot.png";
    ASSERT_TRUE(window->WritePNG(path));
    auto img = engine::LoadPictureFile(path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 8);
    EXPECT_EQ(img->height, 4);
    EXPECT_EQ(img->pixels[1], 255);
    EXPECT_EQ(img->pixels[3], 255);
}

TEST(PictureTest, DecodeRefusesBytesThatAreNoPicture) {
    EXPECT_FALSE(engine::DecodePicture({}));
    EXPECT_FALSE(engine::DecodePicture({'n', 'o', 't', ' ', 'p', 'n', 'g'}));
}

TEST(PictureTest, WritePngRefusesAnImageWhosePixelsDoNotMatchItsSize) {
    // A 4 by 4 picture at four bytes a pixel needs 64 bytes; this one has 10.
    engine::Picture bad{4, 4, std::vector<uint8_t>(10)};
    EXPECT_FALSE(engine::WritePng(std::filesystem::path(::testing::TempDir()) / "bad.png", bad));
}

}  // namespace

namespace {

TEST(WindowResizeTest, ANewSizeReachesTheScreenAtTheNextFrame) {
    BW_OPEN_GL_WINDOW_OR_SKIP(window, 64, 48);
    engine::Runtime runtime;
    runtime.AddSystem(engine::RenderSystem::ForWindow(window.get()));
    runtime.Frame(0.02f);
    EXPECT_EQ(engine::Screen::width, 64);
    window->SetSize(80, 40);
    // The actual size is checked first, because a driver that ignores the request would make the
    // checks below fail for no fault of the engine.
    if (window->sizeInPixels() != glm::ivec2(80, 40)) GTEST_SKIP() << "this video driver keeps the size";
    runtime.Frame(0.02f);
    EXPECT_EQ(engine::Screen::width, 80);
    EXPECT_EQ(engine::Screen::height, 40);
    EXPECT_EQ(window->ReadPixels().size(), 80u * 40u * 4u);
}

// A window the player minimized or hid draws nothing: the frame leaves its pixels alone.
TEST(WindowMinimizedTest, AHiddenWindowIsNotDrawnAndIsAgainOnceShown) {
    {
        BW_OPEN_GL_WINDOW_OR_SKIP(openedHidden, 8, 8);
        EXPECT_FALSE(openedHidden->minimized()) << "a window meant to be hidden (screenshots, tests) still draws";
    }
    // Opened by hand and not with the macro, whose window is hidden from the start and does not
    // count as minimized.
    engine::WindowOptions o;
    o.width = 32;
    o.height = 16;
    o.offscreen = true;
    o.vsync = false;
    auto window = engine::Window::Open(o);
    if (!window) GTEST_SKIP() << "no OpenGL context can be created on this machine";
    engine::Runtime runtime;
    runtime.AddSystem(engine::RenderSystem::ForWindow(window.get()));
    // Paints the window green, runs a frame and looks at the first pixel's green byte: true means
    // the frame left the pixels alone, false that it drew over them.
    auto greenAfterFrame = [&] {
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        runtime.Frame(0.02f);
        return window->ReadPixels()[1] == 255;  // the frame clears to black when it draws
    };
    EXPECT_FALSE(window->minimized());
    EXPECT_FALSE(greenAfterFrame());
    SDL_HideWindow(window->sdlWindow());
    EXPECT_TRUE(window->minimized());
    EXPECT_TRUE(greenAfterFrame());
    SDL_ShowWindow(window->sdlWindow());
    EXPECT_FALSE(window->minimized());
    EXPECT_FALSE(greenAfterFrame());
}

}  // namespace
