#pragma once
// Base of the full-screen effects a camera's object can carry; each is switched with enabled.
#include "engine/core/Component.h"

namespace engine {

class ImageEffect : public Component {};

}  // namespace engine
