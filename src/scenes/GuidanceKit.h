#pragma once
// The guidance of a new player in the survival scene: the mission panel and the guided tips.
class New_BagManager;
class New_Synthesis;

namespace engine {
class GameObject;
}

namespace scenes {

// The mission line at the top of the play screen, with the icon of each mission's item.
void MakeMissionPanel(engine::GameObject* hud, const New_BagManager& bag);
// The tip veil on a canvas of its own above every panel, and the component that plays the tips,
// which watches `crafting` for a recipe the player can make.
void MakeTips(New_Synthesis* crafting);

}  // namespace scenes
