#pragma once
// A camera: the view into the scene, looking along its object's forward (+z) with y up.
// Screen points are pixels from the lower-left corner; their z is the distance along forward.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Ray.h"
#include "engine/render/Rect.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;        // cameras draw in increasing depth
    Rect rect{0, 0, 1, 1};  // part of the screen, in 0..1
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units

    // The first to draw of the enabled cameras on objects tagged "MainCamera", else of all enabled cameras.
    static Camera* main();
    // Enabled cameras of active objects, in drawing order.
    static std::vector<Camera*> allCameras();

    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;

    // GL conventions: the view looks down -z, clip depth in -1..1.
    glm::mat4 projectionMatrix() const;
    glm::mat4 worldToCameraMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
};

}  // namespace engine
