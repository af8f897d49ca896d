#pragma once
// Turns its object to face the main camera after everything has moved, and hides its canvas
// while solid ground stands between the two, so that health bars do not show through hills.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
namespace ui {
class Canvas;
}
}  // namespace engine

class FaceCamera : public engine::Component {
public:
    void LateUpdate() override;

    // Whether an opaque block of the current world lies on the segment (its ends excepted).
    static bool Blocked(glm::vec3 from, glm::vec3 to);

private:
    engine::Ref<engine::Camera> camera_;  // looked up again only when it is gone
};
