#pragma once
// Darkens creases and corners from the depth of the image.
#include "engine/render/ImageEffect.h"

namespace engine {

class AmbientOcclusion : public ImageEffect {
public:
    float intensity = 0.8f;
    float radius = 0.5f;  // world units
};

}  // namespace engine
