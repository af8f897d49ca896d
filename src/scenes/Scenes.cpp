#include "scenes/Scenes.h"

#include "engine/core/Runtime.h"
#include "scenes/DemoScene.h"
#include "scenes/ViewerScene.h"

namespace scenes {

void RegisterAll(engine::Runtime& runtime) {
    runtime.RegisterScene("demo", BuildDemoScene);
    runtime.RegisterScene("viewer", BuildViewerScene);
}

std::string StartScene() { return "demo"; }

}  // namespace scenes
