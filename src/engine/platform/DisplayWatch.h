#pragma once
// A window whose display goes away (the X server ends, or another client destroys the window)
// would end the program inside Xlib, skipping the quit-time save. Watched, the loss asks for
// the normal quit instead, which saves.
struct SDL_Window;

namespace engine {

// Watches the window's X display; does nothing on other video drivers.
void WatchDisplay(SDL_Window* window);
// True once the display or the window was lost.
bool DisplayLost();

}  // namespace engine
