#pragma once
// Moves its object in its own plane with a joystick.
#include "engine/core/Component.h"
#include "player/Joystick.h"

class Player2DExample : public engine::Component {
public:
    float moveSpeed = 8;
    engine::Ref<Joystick> joystick;
    void Update() override;
};
