#pragma once
// Base of the two big play-screen buttons: wires its button to OnClick and shares the
// scene's block interaction.
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

class PlayerIO;

class CarryCanvas : public engine::Component {
public:
    engine::Ref<engine::ui::Button> btn;
    static inline engine::Ref<PlayerIO> io;

    void Start() override;
    virtual void OnClick() {}
};
