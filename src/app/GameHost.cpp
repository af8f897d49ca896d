#include "app/GameHost.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "app/DesktopKeys.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Contain.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Debug.h"
#include "engine/http/HttpSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Host.h"
#include "engine/platform/Window.h"
#include "engine/platform/WriteTarget.h"
#include "engine/render/RenderSystem.h"
#include "engine/settings/Settings.h"
#include "engine/ui/UiSystem.h"
#include "creatures/IEnemy.h"
#include "host/RewardNode.h"
#include "scenes/Scenes.h"

namespace app {
namespace {

// Frames a screenshot run draws when --frames is not given.
constexpr int kScreenshotFrames = 60;
// Play between automatic saves: a crash or a kill loses at most this much.
constexpr double kAutosaveSeconds = 5 * 60;

// No window when headless, except the hidden offscreen one a screenshot needs.
std::unique_ptr<engine::Window> OpenGameWindow(const CommandLine& cmd) {
    if (cmd.headless && cmd.screenshot.empty()) return nullptr;
    engine::WindowOptions options;
    options.hidden = options.offscreen = cmd.headless;
    options.width = cmd.width;
    options.height = cmd.height;
    options.fullScreen = cmd.fullScreen && !cmd.headless;
    auto window = engine::Window::Open(options);
    if (!window) engine::Debug::LogWarning("No window could open; the game runs without drawing");
    return window;
}

// How often a minimized window's frames run: enough to notice events, too few to cost anything.
constexpr int kMinimizedWakeMs = 250;

// The real duration of the frame that ends now, after waiting for the frame-rate cap (the
// swap waits for the display too, where the driver offers vsync; without it this sleep
// keeps the loop from spinning). A minimized window sleeps until an event or the next wake.
float PaceFrame(std::chrono::steady_clock::time_point& last) {
    if (engine::Window::main()->minimized())
        engine::Window::WaitForEvent(kMinimizedWakeMs);
    else if (engine::Application::targetFrameRate > 0)
        std::this_thread::sleep_until(last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(1.0 / engine::Application::targetFrameRate)));
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    return dt;
}

}  // namespace

int RunGame(const CommandLine& cmd) {
    using namespace engine;
    // Before SDL starts: it installs handlers of its own only where it finds none.
    Application::HandleQuitSignals();
    if (!cmd.screenshot.empty()) {
        if (std::string problem = WriteTargetProblem(cmd.screenshot); !problem.empty()) {
            std::fprintf(stderr, "blockworld: --screenshot %s: %s\n", cmd.screenshot.c_str(), problem.c_str());
            return 1;
        }
    }
    if (!cmd.dataDir.empty()) Application::setPersistentDataPath(cmd.dataDir);
    Application::setPlatform(cmd.headless ? RuntimePlatform::Headless : RuntimePlatform::LinuxPlayer);
    Input::mouseAsTouch = !cmd.mouse;

    DataFolderLock folderLock(Application::persistentDataPath());
    if (!folderLock.refusal().empty()) {
        std::fprintf(stderr, "blockworld: %s\n", folderLock.refusal().c_str());
        return 1;
    }
    if (!folderLock.warning().empty()) Debug::LogWarning(folderLock.warning());
    Random::InitStateFromEntropy();  // every new world its own seed
    Settings::Open(Application::persistentDataPath());
    if (!cmd.lang.empty()) Settings::SetString("lang", cmd.lang);
    RewardNode::debugKeys = cmd.debugKeys;
    IEnemy::debugKeys = cmd.debugKeys;
    auto window = OpenGameWindow(cmd);
    Window::setMain(window.get());
    Runtime runtime;
    runtime.quitHooks.push_back([] { Settings::Close(); });
    // Off the frame; the quit's Close waits for it and commits the rest.
    runtime.saveHooks.push_back([] { Settings::SaveInBackground(); });
    runtime.autosaveInterval = kAutosaveSeconds;
    // A window on screen gets the real keyboard, mouse and touches; headless runs are scripted.
    bool onScreen = Window::main() && !cmd.headless;
    std::shared_ptr<InputSource> input;
    if (onScreen) input = std::make_shared<SdlInput>();
    else input = std::make_shared<ScriptedInput>();
    runtime.AddSystem(std::make_shared<InputSystem>(input));
    runtime.AddSystem(std::make_shared<HostSystem>());
    runtime.AddSystem(std::make_shared<PhysicsSystem>());
    runtime.AddSystem(std::make_shared<HttpSystem>());
    auto render = RenderSystem::ForWindow(window.get());
    runtime.AddSystem(render);
    if (onScreen) runtime.AddSystem(std::make_shared<DesktopKeys>(window.get(), render.get(), Application::persistentDataPath() / "screenshots"));
    // After the 3D view: the interface is drawn over it (and counted when headless).
    runtime.AddSystem(std::make_shared<ui::UiSystem>());
    runtime.AddSystem(std::make_shared<AudioSystem>(onScreen ? AudioSystem::Choice::Auto : AudioSystem::Choice::Loopback));
    scenes::RegisterAll(runtime);
    std::string scene = cmd.scene.empty() ? scenes::StartScene() : cmd.scene;
    if (!runtime.HasScene(scene)) {
        std::fprintf(stderr, "blockworld: no scene named '%s'\n", scene.c_str());
        return 2;
    }
    scenes::PrepareDirectStart(scene);
    runtime.LoadSceneNow(scene);

    bool shot = !cmd.screenshot.empty();
    int frames = cmd.frames >= 0 ? cmd.frames : shot ? kScreenshotFrames : cmd.headless ? 600 : -1;
    bool realTime = window && !cmd.headless;
    if (realTime) Application::targetFrameRate = cmd.fps > 0 ? cmd.fps : -1;
    // Standing still, a capped window keeps its picture instead of drawing it again; uncapped
    // runs are for measuring the frame rate, so they draw every frame.
    render->SetSkipUnchangedFrames(realTime && cmd.fps > 0);
    auto last = std::chrono::steady_clock::now();
    bool failed = false;
    try {
        for (int i = 0; (frames < 0 || i < frames) && !Application::quitRequested(); ++i) {
            if (shot && i == frames - 1) render->RequestScreenshot(cmd.screenshot);
            runtime.Frame(realTime ? PaceFrame(last) : cmd.dt);
        }
    } catch (...) {
        // Game code's throws are contained in the frame; this is the engine's own failure.
        // The quit still runs, so what the player made is saved.
        LogContained("The frame loop", "a frame");
        failed = true;
    }
    if (int signal = Application::quitSignal())
        Debug::Log(std::string("Quitting on SIG") + sigabbrev_np(signal) + "; saving first");
    runtime.Shutdown();
    Debug::Log("Blockworld quit after " + std::to_string(engine::Time::frameCount) + " frames");
    if (render->skipUnchangedFrames())
        Debug::Log(std::to_string(render->skippedFrames()) + " unchanged frames kept the last picture, " +
                   std::to_string(render->clippedFrames()) + " redrew only what changed (" +
                   std::to_string(std::lround(render->meanClipShare() * 100)) + " % of the window on average)");
    if (shot && !render->lastScreenshotOk()) {
        std::fprintf(stderr, "blockworld: no screenshot was written to %s\n", cmd.screenshot.c_str());
        return 1;
    }
    return failed ? 1 : 0;
}

}  // namespace app
