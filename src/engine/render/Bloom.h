#pragma once
// Bright parts of the image bleed light around them.
#include "engine/render/ImageEffect.h"

namespace engine {

class Bloom : public ImageEffect {
public:
    float threshold = 0.85f;  // brightness where blooming starts, 0..1
    float intensity = 0.5f;
    float radius = 4;  // blur radius in pixels of the quarter-size image
};

}  // namespace engine
