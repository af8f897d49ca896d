#pragma once
// A joystick whose ring appears where the finger goes down.
#include "player/Joystick.h"

class FloatingJoystick : public Joystick {
public:
    glm::vec2 joystickCenter{0};

    void Start() override { SetBackgroundShown(false); }
    void OnPointerDown(const engine::ui::PointerEventData& eventData) override;
    void OnDrag(const engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(const engine::ui::PointerEventData& eventData) override;
};
