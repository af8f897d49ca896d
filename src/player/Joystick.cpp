/*
 * Turns pointer positions into a direction vector of length at most 1 and moves the knob to match.
 * Derived joysticks choose the centre and pass it to DragAround. Release, exit and the check in
 * Update all return the vector and knob to zero.
 */
#include "player/Joystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransformUtility.h"

using engine::Input;
using engine::TouchPhase;
using engine::ui::PointerEventData;
using engine::ui::RectTransformUtility;

void Joystick::OnPointerDown(const PointerEventData&) { isPointerDown = true; }

void Joystick::OnPointerUp(const PointerEventData&) {
    ResetJoystick();
    isPointerDown = false;
}

void Joystick::OnPointerExit(const PointerEventData&) {
    ResetJoystick();
    isPointerDown = false;
}

void Joystick::ResetJoystick() {
    inputVector = glm::vec2(0);
    HandleToCentre();
}

void Joystick::ClampJoystick() {
    if (joystickAxis == JoystickAxis::Horizontal) inputVector.y = 0;
    if (joystickAxis == JoystickAxis::Vertical) inputVector.x = 0;
}

void Joystick::HandleToCentre() {
    if (handle) handle->anchoredPosition = glm::vec2(0);
}

void Joystick::DragAround(glm::vec2 centre, glm::vec2 pointer) {
    if (!background) return;
    glm::vec2 d = pointer - centre;
    auto corners = background->GetWorldCorners();
    // Half the ring's width as drawn, taken from its bottom corners.
    float r = (corners[3].x - corners[0].x) * 0.5f;  // screen pixels, as the pointer
    if (r <= 0) return;
    float len = glm::length(d);
    // Inside the ring the length grows with distance; outside it is held at 1. With a radius of
    // 50, an offset of (30, 40) gives (0.6, 0.8) and (0, 100) gives (0, 1).
    inputVector = len <= r ? d / r : d / len;
    // Must precede the knob placement, so the knob also stays on the permitted axis.
    ClampJoystick();
    // The knob moves in the ring's own units, which a scaled canvas makes differ from pixels.
    if (handle) handle->anchoredPosition = inputVector * background->rect().width * 0.5f * handleDistance;
}

void Joystick::ShowBackgroundAt(glm::vec2 screenPoint) {
    if (!background) return;
    // Only x and y follow the point; z is kept.
    background->transform()->setPosition(glm::vec3(screenPoint, background->transform()->position().z));
    SetBackgroundShown(true);
}

void Joystick::SetBackgroundShown(bool shown) {
    if (background) background->gameObject()->SetActive(shown);
}

bool Joystick::SomeTouchOnBackground() const {
    if (!background) return false;
    for (const auto& t : Input::touches()) {
        // Ended and cancelled touches do not count, so a finger being lifted cannot keep the stick
        // held.
        bool live = t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
        if (live && RectTransformUtility::RectangleContainsScreenPoint(background.get(), t.position)) return true;
    }
    return false;
}

void Joystick::Update() {
    if (!isPointerDown || SomeTouchOnBackground()) return;
    // The finger left without an up event (e.g. lifted outside the interface).
    if (engine::Time::time - lastResetTime <= 0.1) return;
    ResetJoystick();
    isPointerDown = false;
    lastResetTime = static_cast<float>(engine::Time::time);
}
