#include "app/GameHost.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Window.h"
#include "engine/settings/Settings.h"
#include "engine/ui/UiSystem.h"
#include "scenes/Scenes.h"

namespace app {

int RunGame(const CommandLine& cmd) {
    using namespace engine;
    if (!cmd.dataDir.empty()) Application::setPersistentDataPath(cmd.dataDir);
    Application::setPlatform(cmd.headless ? RuntimePlatform::Headless : RuntimePlatform::LinuxPlayer);
    Input::mouseAsTouch = !cmd.mouse;

    Settings::Open(Application::persistentDataPath());
    Runtime runtime;
    runtime.quitHooks.push_back([] { Settings::Close(); });
    // A window on screen gets the real keyboard, mouse and touches; headless runs are scripted.
    bool onScreen = Window::main() && !cmd.headless;
    std::shared_ptr<InputSource> input;
    if (onScreen) input = std::make_shared<SdlInput>();
    else input = std::make_shared<ScriptedInput>();
    runtime.AddSystem(std::make_shared<InputSystem>(input));
    // After the 3D view: the interface is drawn over it (and counted when headless).
    runtime.AddSystem(std::make_shared<ui::UiSystem>());
    runtime.AddSystem(std::make_shared<AudioSystem>(onScreen ? AudioSystem::Choice::Auto : AudioSystem::Choice::Loopback));
    scenes::RegisterAll(runtime);
    std::string scene = cmd.scene.empty() ? scenes::StartScene() : cmd.scene;
    if (!runtime.HasScene(scene)) {
        std::fprintf(stderr, "blockworld: no scene named '%s'\n", scene.c_str());
        return 2;
    }
    runtime.LoadSceneNow(scene);

    int frames = cmd.frames < 0 ? (cmd.headless ? 600 : -1) : cmd.frames;
    for (int i = 0; (frames < 0 || i < frames) && !Application::quitRequested(); ++i) runtime.Frame(cmd.dt);
    runtime.Shutdown();
    Debug::Log("Blockworld quit after " + std::to_string(engine::Time::frameCount) + " frames");
    return 0;
}

}  // namespace app
