#pragma once
// The "more blocks" button: opens the block inventory after a rewarded video.
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

class PlayerIO;

class ShowMore : public engine::Component {
public:
    engine::Ref<PlayerIO> player;
    engine::Ref<engine::ui::Button> btn;

    void Start() override;
    void OnClick();
};
