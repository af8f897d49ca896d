/*
 * Binds scene names to the functions that build them and settles how a run begins. The start scene
 * and the direct start refer to scenes by these same strings, so a renamed scene must change in
 * each place.
 */
#include "scenes/Scenes.h"

#include "engine/core/Runtime.h"
#include "engine/settings/Settings.h"
#include "scenes/CreativeScene.h"
#include "scenes/DemoScene.h"
#include "scenes/HealthScene.h"
#include "scenes/TitleScene.h"
#include "scenes/SurvivalScene.h"
#include "scenes/ViewerScene.h"

namespace scenes {

void RegisterAll(engine::Runtime& runtime) {
    runtime.RegisterScene("demo", BuildDemoScene);
    runtime.RegisterScene("viewer", BuildViewerScene);
    runtime.RegisterScene("health", BuildHealthScene);
    runtime.RegisterScene("title", BuildTitleScene);
    runtime.RegisterScene("main", BuildSurvivalScene);
    runtime.RegisterScene("main 1", BuildCreativeScene);
}

// Every plain start passes the start-up notice; --scene starts where it asks.
std::string StartScene() { return "health"; }

void PrepareDirectStart(const std::string& scene) {
    // Both game scenes write the setting, so a mode left from before cannot carry over; other
    // scenes leave it as it is.
    if (scene == "main 1") engine::Settings::SetInt("GameMode", 1);
    if (scene == "main") engine::Settings::SetInt("GameMode", 0);
}

}  // namespace scenes
