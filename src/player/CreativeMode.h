#pragma once
// Marks the creative game scene.
#include "engine/core/Component.h"

class CreativeMode : public engine::Component {};
