#pragma once
// The fly toggle: sets the shared flying flag from its toggle.
#include "engine/core/Component.h"
#include "engine/ui/Toggle.h"
#include "player/InputJump.h"

class CanFly : public engine::Component {
public:
    engine::Ref<engine::ui::Toggle> canFly;

    void Start() override { InputJump::isFly = false; }
    void IfCanFly() {
        if (canFly) InputJump::isFly = canFly->isOn();
    }
};
