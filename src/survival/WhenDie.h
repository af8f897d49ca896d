#pragma once
// The death panel: pauses the game while it stands; replay reloads the scene (back to the last
// save), the revive restores full health after a rewarded video.
#include "engine/core/Component.h"

class WhenDie : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnReplay();
    void OnAdClick();
};
