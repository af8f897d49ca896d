#pragma once
// The survival game "main": the world of the creative game with vitals, the weapon hand, the
// quick bar and bag, crafting, the day clock and death.

namespace scenes {

void BuildSurvivalScene();

}  // namespace scenes
