#pragma once
// Turns its object to face the main camera after everything has moved (health bars).
#include "engine/core/Component.h"

class FaceCamera : public engine::Component {
public:
    void LateUpdate() override;
};
