#pragma once
// The path finder's place in a game scene. The search itself keeps no state (AStar).
#include "engine/core/Component.h"

class AStarManager : public engine::Component {};
