#include "scenes/Scenes.h"

#include "engine/core/Runtime.h"
#include "scenes/DemoScene.h"

namespace scenes {

void RegisterAll(engine::Runtime& runtime) {
    runtime.RegisterScene("demo", BuildDemoScene);
}

std::string StartScene() { return "demo"; }

}  // namespace scenes
