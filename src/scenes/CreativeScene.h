#pragma once
// The creative game scene "main 1": the world behind its loading screen, the player with its
// camera, joysticks, jump and fly controls, the block quick bar, the block inventory, the
// pause menu and the managers they rely on.

namespace scenes {

void BuildCreativeScene();

}  // namespace scenes
