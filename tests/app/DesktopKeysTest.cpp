// The desktop keys of every window: F2 writes a screenshot into the data folder and says
// where on screen; F11 switches full screen.
#include <fstream>

#include <gtest/gtest.h>

#include "app/DesktopKeys.h"
#include "../engine/render/GlTestWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// Drives the desktop keys through a Runtime: a scripted input presses a key, frames run, and a
// test reads the outcome from the notice object, the window or the disk. A test that needs the
// runtime first puts its window, if it has one, into the fixture and then calls Start, which adds
// the systems and loads an empty scene. Tap and Notice work only after that. The naming test calls
// ShotPath directly and needs no runtime.
class DesktopKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder,
        // and remove_all clears what an earlier process with the same id left.
        folder = std::filesystem::temp_directory_path() / ("bw-shots-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        // Input is reached through static calls, so its state outlives a fixture and could carry a
        // key into the next test.
        Input::Reset();
    }
    void TearDown() override {
        runtime.reset();  // the GL objects go while the window's context lives
        render.reset();
        window.reset();
        std::filesystem::remove_all(folder);
        Input::Reset();
    }
    void Start(Window* window) {
        runtime = std::make_unique<Runtime>();
        input = std::make_shared<ScriptedInput>();
        runtime->AddSystem(std::make_shared<InputSystem>(input));
        render = RenderSystem::ForWindow(window);
        runtime->AddSystem(render);
        runtime->AddSystem(std::make_shared<ui::UiSystem>());
        // DesktopKeys gets the renderer as a raw pointer; the fixture's own shared_ptr keeps it
        // alive until the runtime is gone.
        runtime->AddSystem(std::make_shared<app::DesktopKeys>(window, render.get(), folder / "screenshots"));
        runtime->RegisterScene("empty", [] {});
        runtime->LoadSceneNow("empty");
    }
    void Tap(KeyCode key) {
        // The press and the release each get a frame, so a second Tap of the same key counts as a
        // new press.
        input->PressKey(key);
        runtime->Frame(1.0f / 30);
        input->ReleaseKey(key);
        runtime->Frame(1.0f / 30);
    }
    // An empty string means either no notice or a notice without text.
    std::string Notice() {
        GameObject* notice = GameObject::Find("DesktopNotice");
        auto* text = notice ? notice->GetComponentInChildren<ui::Text>() : nullptr;
        return text ? text->text : "";
    }

    std::filesystem::path folder;
    std::unique_ptr<Window> window;
    std::unique_ptr<Runtime> runtime;
    std::shared_ptr<ScriptedInput> input;
    std::shared_ptr<RenderSystem> render;
};

TEST_F(DesktopKeysTest, F2WritesAShotIntoTheDataFolderAndSaysWhere) {
    BW_OPEN_GL_WINDOW_OR_SKIP(opened, 320, 200);
    window = std::move(opened);
    Start(window.get());
    Tap(KeyCode::F2);
    std::string notice = Notice();
    ASSERT_EQ(notice.rfind("截图已保存：", 0), 0u) << notice;
    // The ASSERT above has proved the prefix is there, so the rest of the text is the path.
    std::filesystem::path shot = notice.substr(std::string("截图已保存：").size());
    EXPECT_EQ(shot.parent_path(), folder / "screenshots");
    EXPECT_EQ(shot.extension(), ".png");
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
    // 150 frames of 1/30 s make five simulated seconds, with no real waiting.
    for (int i = 0; i < 5 * 30; ++i) runtime->Frame(1.0f / 30);
    EXPECT_EQ(GameObject::Find("DesktopNotice"), nullptr) << "the notice goes after a few seconds";
}

TEST_F(DesktopKeysTest, F11SwitchesFullScreenOnAndOff) {
    BW_OPEN_GL_WINDOW_OR_SKIP(opened, 320, 200);
    window = std::move(opened);
    Start(window.get());
    Tap(KeyCode::F11);
    if (!window->fullScreen()) GTEST_SKIP() << "this video driver refuses full screen";
    EXPECT_TRUE(Screen::fullScreen);
    Tap(KeyCode::F11);
    EXPECT_FALSE(window->fullScreen());
    EXPECT_FALSE(Screen::fullScreen);
}

TEST_F(DesktopKeysTest, AShotThatCannotBeWrittenIsToldSo) {
    Start(nullptr);
    Tap(KeyCode::F2);
    EXPECT_EQ(Notice().rfind("截图未能保存：" + (folder / "screenshots").string(), 0), 0u) << Notice();
    Tap(KeyCode::F11);  // no window: nothing to switch, nothing breaks
}

TEST_F(DesktopKeysTest, ShotsTakenWithinOneSecondGetTheirOwnNames) {
    std::filesystem::create_directories(folder);
    const std::time_t when = 1766570000;
    std::filesystem::path first = app::DesktopKeys::ShotPath(folder, when);
    EXPECT_EQ(first.parent_path(), folder);
    // The file has to exist before the second call, or the name would still be free; the temporary
    // stream closes at the end of this statement.
    std::ofstream(first) << "x";
    std::filesystem::path second = app::DesktopKeys::ShotPath(folder, when);
    EXPECT_NE(second, first);
    EXPECT_EQ(second.stem().string(), first.stem().string() + "-2");
}

}  // namespace
