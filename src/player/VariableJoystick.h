#pragma once
// A joystick that is either fixed at a screen position or floating under the finger.
#include "player/Joystick.h"

class VariableJoystick : public Joystick {
public:
    bool isFixed = true;
    glm::vec2 fixedScreenPosition{0};
    glm::vec2 joystickCenter{0};

    void Start() override;
    void ChangeFixed(bool joystickFixed);
    void OnFixed();
    void OnFloat();
    void OnPointerDown(const engine::ui::PointerEventData& eventData) override;
    void OnDrag(const engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(const engine::ui::PointerEventData& eventData) override;
};
