#pragma once
// "viewer": a generated world with every chunk meshed, a free-flying camera, the graphics
// modes on G, day and night on N, crumb bursts, a spinning pick-up sprite and a few widgets.
// BLOCKWORLD_VIEWER picks the start state for screenshots, e.g. "insane,night"
// (modes fast, fancy, insane; times day, night).

namespace scenes {

void BuildViewerScene();

}  // namespace scenes
