/*
 * The pointer handlers and OnDisable record flags and call ApplyTint, which turns them into the
 * graphic's stateTint. The header's Update calls it too, so a change made directly to interactable
 * or colors shows at the next update.
 */
#include "engine/ui/Selectable.h"

namespace engine::ui {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Selectable::OnDisable() {
    // Forgets the press and the hover, so that neither is still shown when the control is enabled
    // again.
    pointerDown_ = pointerInside_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (!interactable) g->stateTint = colors.disabledColor;
    else if (pointerDown_) g->stateTint = colors.pressedColor;
    else if (pointerInside_) g->stateTint = colors.highlightedColor;
    else g->stateTint = colors.normalColor;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    pointerDown_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pointerDown_ = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    pointerInside_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    pointerInside_ = false;
    ApplyTint();
}

}  // namespace engine::ui
