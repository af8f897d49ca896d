#pragma once
// Free flight for the viewer: WASD or the arrows move, Space and LeftShift rise and sink,
// LeftControl speeds up; dragging with the mouse or a finger turns the view.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace scenes {

class ViewerFlyCamera : public engine::Component {
public:
    float speed = 12;               // units per second
    float degreesPerPixel = 0.25f;  // turning per pixel dragged

    void Start() override;
    void Update() override;

private:
    float yaw_ = 0, pitch_ = 0;
    glm::vec2 lastMouse_{0};
};

}  // namespace scenes
