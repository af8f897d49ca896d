#pragma once
// The weapons' hand models, built of boxes: a wooden handle and a head in the weapon's colour.
#include <string>

#include "engine/core/Template.h"
#include "engine/render/Color.h"

namespace scenes {

// "sword", "axe" or "pickaxe"; any other shape is a plain stick.
engine::Template HandModel(const std::string& shape, engine::Color color);

}  // namespace scenes
