#include "scenes/Scenes.h"

#include "engine/core/Runtime.h"
#include "engine/settings/Settings.h"
#include "scenes/CreativeScene.h"
#include "scenes/DemoScene.h"
#include "scenes/ViewerScene.h"

namespace scenes {

void RegisterAll(engine::Runtime& runtime) {
    runtime.RegisterScene("demo", BuildDemoScene);
    runtime.RegisterScene("viewer", BuildViewerScene);
    runtime.RegisterScene("main 1", BuildCreativeScene);
}

// Until the title screen exists, a start goes straight into the creative game.
std::string StartScene() { return "main 1"; }

void PrepareDirectStart(const std::string& scene) {
    if (scene == "main 1") engine::Settings::SetInt("GameMode", 1);
}

}  // namespace scenes
