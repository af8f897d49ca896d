#pragma once
// A quick-bar slot: a click or tap selects its slot.
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"

class PlayerIO;

class Clicker : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    int slot = 0;
    static inline engine::Ref<PlayerIO> io;

    void Start() override;
    void OnPointerClick(const engine::ui::PointerEventData& eventData) override;
};
