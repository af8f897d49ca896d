#pragma once
// Smears the image along the camera's movement since the last frame.
#include "engine/render/ImageEffect.h"

namespace engine {

class MotionBlur : public ImageEffect {
public:
    float blurAmount = 0.6f;  // 0 none .. 1 the whole movement of a frame
};

}  // namespace engine
