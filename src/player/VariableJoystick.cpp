/*
 * Runs a joystick in two modes that share joystickCenter, the point OnDrag measures from. Fixed
 * mode sets it from fixedScreenPosition; floating mode moves it to the position of each press and
 * hides the background again on release.
 */
#include "player/VariableJoystick.h"

void VariableJoystick::Start() {
    if (isFixed) {
        OnFixed();
    } else {
        OnFloat();
    }
}

void VariableJoystick::ChangeFixed(bool joystickFixed) {
    if (joystickFixed) {
        OnFixed();
    } else {
        OnFloat();
    }
    isFixed = joystickFixed;
}

void VariableJoystick::OnFixed() {
    joystickCenter = fixedScreenPosition;
    ShowBackgroundAt(fixedScreenPosition);
    HandleToCentre();
}

// Leaves joystickCenter as it was; the next OnPointerDown replaces it while isFixed is false.
void VariableJoystick::OnFloat() {
    HandleToCentre();
    SetBackgroundShown(false);
}

void VariableJoystick::OnPointerDown(const engine::ui::PointerEventData& eventData) {
    if (!isFixed) {
        ShowBackgroundAt(eventData.position);
        HandleToCentre();
        joystickCenter = eventData.position;
    }
    Joystick::OnPointerDown(eventData);
}

void VariableJoystick::OnDrag(const engine::ui::PointerEventData& eventData) {
    DragAround(joystickCenter, eventData.position);
}

void VariableJoystick::OnPointerUp(const engine::ui::PointerEventData& eventData) {
    if (!isFixed) SetBackgroundShown(false);
    Joystick::OnPointerUp(eventData);
}
