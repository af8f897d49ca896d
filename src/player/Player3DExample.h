#pragma once
// Walks its object on the ground plane with a joystick.
#include "engine/core/Component.h"
#include "player/Joystick.h"

class Player3DExample : public engine::Component {
public:
    float moveSpeed = 8;
    engine::Ref<Joystick> joystick;
    void Update() override;
};
