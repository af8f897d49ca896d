#pragma once
// The on-screen jump button, and the shared flying flag. The button is pressed from its
// pointer down until no touch rests within 100 canvas units of its centre.
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"

class InputJump : public engine::Component, public engine::ui::IPointerDownHandler {
public:
    static inline engine::Ref<InputJump> ins;
    static inline bool isFly = false;

    bool isPressed = false;
    static constexpr float kReach = 100;  // canvas units from the centre

    // False without a live button; writing without one does nothing.
    static bool IsPressed() { return ins ? ins->isPressed : false; }
    static void SetPressed(bool value) {
        if (ins) ins->isPressed = value;
    }

    void Awake() override { ins = this; }
    void OnDisable() override { isPressed = false; }
    void OnPointerDown(const engine::ui::PointerEventData& eventData) override;
    void Update() override;
};
