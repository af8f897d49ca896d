#pragma once
// Sets up the engine for a run of the game (window or headless) and runs the frame loop.
#include "app/CommandLine.h"

namespace app {

int RunGame(const CommandLine& cmd);

}  // namespace app
