/*
 * Turns the screen size and the scaler's settings into one pixels-per-unit factor, without storing
 * anything.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float CanvasScaler::ComputeScaleFactor(glm::ivec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    // Without this, a zero size would reach the divisions or the logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float sx = static_cast<float>(screen.x) / referenceResolution.x;
    float sy = static_cast<float>(screen.y) / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending the logarithms keeps a 2x-wide and 2x-tall screen symmetric around 1.
    float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For a 1600x600 screen and an 800x600 reference, a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
}

}  // namespace engine::ui
