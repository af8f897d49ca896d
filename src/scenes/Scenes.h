#pragma once
// The game's scenes, built in code and registered by name.
#include <string>

namespace engine {
class Runtime;
}

namespace scenes {

void RegisterAll(engine::Runtime& runtime);
// The scene every start goes to first.
std::string StartScene();
// Entering a game scene directly, without the title screen, chooses its game mode as the
// title screen would.
void PrepareDirectStart(const std::string& scene);

}  // namespace scenes
