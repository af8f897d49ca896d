#pragma once
// The fly toggle: a tap switches the shared flying flag; while flying, holding the button
// lowers the player, and letting go after such a hold keeps flying on.
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Toggle.h"
#include "player/InputJump.h"

class CanFly : public engine::Component, public engine::ui::IPointerDownHandler, public engine::ui::IPointerUpHandler {
public:
    engine::Ref<engine::ui::Toggle> canFly;
    float holdTime = 0.3f;  // seconds: a longer press is a hold, not a tap

    static inline engine::Ref<CanFly> ins;

    void Awake() override { ins = this; }
    void Start() override { InputJump::isFly = false; }
    void OnDisable() override { pressed_ = false; }
    void IfCanFly();
    void OnPointerDown(const engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(const engine::ui::PointerEventData& eventData) override;

    // The live fly button is held down while flying.
    static bool Lowering() { return ins && ins->pressed_ && InputJump::isFly; }

private:
    bool pressed_ = false;
    bool wasHold_ = false;  // the last release ended a hold: its click keeps the toggle as it is
    double pressedAt_ = 0;
};
