/*
 * Separates taps from holds on the fly toggle: the release decides which it was, and IfCanFly must
 * run after it to use that result.
 */
#include "player/CanFly.h"

#include "engine/core/Time.h"

void CanFly::IfCanFly() {
    if (!canFly) return;
    if (wasHold_) {
        wasHold_ = false;
        // Puts the toggle back in line with the flag without raising another change event.
        canFly->SetIsOnWithoutNotify(InputJump::isFly);
        return;
    }
    InputJump::isFly = canFly->isOn();
}

void CanFly::OnPointerDown(const engine::ui::PointerEventData&) {
    pressed_ = true;
    wasHold_ = false;
    pressedAt_ = engine::Time::unscaledTime;
}

void CanFly::OnPointerUp(const engine::ui::PointerEventData&) {
    // Without flying, even a long press counts as a tap.
    wasHold_ = pressed_ && InputJump::isFly && engine::Time::unscaledTime - pressedAt_ >= holdTime;
    pressed_ = false;
}
