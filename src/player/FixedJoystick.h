#pragma once
// A joystick that stays where the scene put it; the player controller reads the first one.
#include "player/Joystick.h"

class FixedJoystick : public Joystick {
public:
    glm::vec2 joystickPosition{0};  // the ring's centre in screen pixels

    void Start() override;
    // A press is a drag to the pointer; the joystick never counts as held.
    void OnPointerDown(const engine::ui::PointerEventData& eventData) override { OnDrag(eventData); }
    void OnDrag(const engine::ui::PointerEventData& eventData) override;
};
