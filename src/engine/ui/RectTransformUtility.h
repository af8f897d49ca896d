#pragma once
// Conversions between screen points and UI rectangles (overlay canvases: world = screen).
#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

struct RectTransformUtility {
    // The screen point in the rectangle's local units (pivot at 0); false without a rectangle.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint, glm::vec2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint);
    // Where a UI object's world position shows on the screen.
    static glm::vec2 WorldToScreenPoint(glm::vec3 worldPosition) { return glm::vec2(worldPosition); }
};

}  // namespace engine::ui
