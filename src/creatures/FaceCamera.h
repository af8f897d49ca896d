#pragma once
// Turns its object to face the main camera after everything has moved (health bars).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}

class FaceCamera : public engine::Component {
public:
    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> camera_;  // looked up again only when it is gone
};
