/*
 * Keeps a value inside its range and turns pointer positions into values. Presses and drags pass
 * through SetFromPointer, setNormalizedValue and setValue to Set, which clamps, stores and
 * redraws; setValue raises the event only when Set reports a change. Direction is split into an
 * axis and a reversed flag, used alike for reading the pointer and for placing the fill and
 * handle.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine::ui {
namespace {

int AxisOf(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}

bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}

}  // namespace

void Slider::Awake() {
    Selectable::Awake();
    Set(value_);
    // Set skips the redraw when the value does not change, so the first placement is asked for
    // here.
    UpdateVisuals();
}

bool Slider::Set(float v) {
    // minValue may be the larger limit, while std::clamp needs them in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float next = std::clamp(v, lo, hi);
    if (wholeNumbers) next = std::round(next);
    if (next == value_) return false;
    value_ = next;
    UpdateVisuals();
    return true;
}

void Slider::setValue(float v) {
    if (Set(v)) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) { Set(v); }

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Also holds for swapped limits: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
    int axis = AxisOf(direction);
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 lo(0), hi(1);
        // A reversed fill grows from the far end: t = 0.25 spans the anchors 0.75 to 1.
        if (Reversed(direction)) lo[axis] = 1 - t;
        else hi[axis] = t;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        float at = Reversed(direction) ? 1 - t : t;
        handle->anchorMin[axis] = handle->anchorMax[axis] = at;
    }
}

void Slider::SetFromPointer(glm::vec2 screenPoint) {
    // The area the fill or handle moves in: the parent of either, else the slider itself.
    RectTransform* area = nullptr;
    if (handleRect) area = handleRect->parentRect();
    if (!area && fillRect) area = fillRect->parentRect();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    int axis = AxisOf(direction);
    Rect r = area->rect();
    glm::vec2 local(area->transform()->worldToLocalMatrix() * glm::vec4(screenPoint, 0, 1));
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return;
    // In an area 200 wide starting at -100, a local x of 50 gives 0.75, or 0.25 when reversed.
    float t = (local[axis] - r.min()[axis]) / size;
    setNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) SetFromPointer(eventData.position);
}

void Slider::OnDrag(const PointerEventData& eventData) {
    if (IsInteractable()) SetFromPointer(eventData.position);
}

}  // namespace engine::ui
