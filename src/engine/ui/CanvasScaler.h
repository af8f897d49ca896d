#pragma once
// Chooses the canvas's scale factor: a constant, or one that fits a reference resolution.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    // Used by ConstantPixelSize.
    float scaleFactor = 1;
    // Used by ScaleWithScreenSize.
    glm::vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height, between them a blend in log space.
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;

    // The factor for a screen of this many pixels.
    float ComputeScaleFactor(glm::ivec2 screen) const;
};

}  // namespace engine::ui
