#pragma once
// What both game scenes are built from: the sky and sun, the player with its interaction,
// controller and managers, the interface canvases with the pause menu and the loading screen,
// and the world. Each scene adds its own HUD on top.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "scenes/GameWorldKit.h"

class FixedJoystick;
class New_BagManager;
class New_PlayerManager;
class PauseMenu;
class PlayerController;
class PlayerIO;
class SkyboxManager;

namespace scenes {

struct LoadingScreen {
    engine::GameObject* screen;
    engine::ui::Text* caption;
    engine::ui::Text* shadow;
};

struct GameBase {
    PlayerRig rig;
    PlayerIO* io = nullptr;
    PlayerController* controller = nullptr;
    New_PlayerManager* manager = nullptr;
    New_BagManager* bag = nullptr;
    PauseMenu* pause = nullptr;
    SkyboxManager* skybox = nullptr;
    World* world = nullptr;
    engine::GameObject* hud = nullptr;  // the play screen's canvas
};

inline constexpr int kChunkSize = 16, kWorldWidth = 16, kWorldHeight = 5;

std::vector<std::shared_ptr<engine::AudioClip>> AllSounds();
// About as long as a new world takes to be made: the loading bar fills in this time.
inline constexpr float kLoadingSeconds = 5;
LoadingScreen MakeLoadingScreen(engine::GameObject* canvas);
// The bar and the gameplay hints on the loading screen.
void MakeLoadingBar(engine::GameObject* screen);
FixedJoystick* MakeJoystick(engine::GameObject* canvas);
engine::ui::Toggle* MakeToggle(engine::GameObject* canvas, const std::string& name, const std::string& label,
                               glm::vec2 position);
PauseMenu* MakePauseMenu(engine::GameObject* canvas, engine::GameObject* hud);
// The progress ring of a held press, hidden, wired to the player manager.
void MakeProgressRing(engine::GameObject* canvas, New_PlayerManager& manager);
// Everything but the HUD. `hotbarBlocks` starts the block interaction's nine slots.
GameBase BuildGameBase(const std::array<uint8_t, 9>& hotbarBlocks);

}  // namespace scenes
