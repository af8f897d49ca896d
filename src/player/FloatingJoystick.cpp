/*
 * Shows the ring at the press and measures drags from that point until release hides it.
 */
#include "player/FloatingJoystick.h"

void FloatingJoystick::OnPointerDown(const engine::ui::PointerEventData& eventData) {
    ShowBackgroundAt(eventData.position);
    HandleToCentre();
    // Must be set on every press, or drags would be measured from the previous ring position.
    joystickCenter = eventData.position;
    Joystick::OnPointerDown(eventData);
}

void FloatingJoystick::OnDrag(const engine::ui::PointerEventData& eventData) {
    DragAround(joystickCenter, eventData.position);
}

void FloatingJoystick::OnPointerUp(const engine::ui::PointerEventData& eventData) {
    SetBackgroundShown(false);
    Joystick::OnPointerUp(eventData);
}
