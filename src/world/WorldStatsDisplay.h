#pragma once
// Shows the frame rate, refreshed every fpsUpdateTime seconds.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class WorldStatsDisplay : public engine::Component {
public:
    engine::Ref<engine::ui::Text> statsText;
    float fpsUpdateTime = 0.25f;

    void Awake() override { UpdateFPS(); }
    void UpdateFPS();
};
