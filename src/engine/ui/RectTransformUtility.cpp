/*
 * Feeds screen points to a rectangle as world points at z 0, with a null rectangle answered by
 * false; localPoint then keeps the value the caller gave it.
 */
#include "engine/ui/RectTransformUtility.h"

namespace engine::ui {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                              glm::vec2& localPoint) {
    if (!rect) return false;
    localPoint = glm::vec2(rect->transform()->worldToLocalMatrix() * glm::vec4(screenPoint, 0, 1));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint) {
    return rect && rect->ContainsWorldPoint(screenPoint);
}

}  // namespace engine::ui
