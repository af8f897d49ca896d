#include "engine/render/Camera.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"

namespace engine {

std::vector<Camera*> Camera::allCameras() {
    // The scan by type keeps its answer while the scene stands; a camera's switch is read here.
    std::vector<Camera*> cams = FindObjectsOfType<Camera>();
    std::erase_if(cams, [](const Camera* c) { return !c->enabled(); });
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cams;
}

Camera* Camera::main() {
    // Asked many times a frame: one pass over the kept scan, without a copy or a sort. The first
    // of the lowest depth wins, as in the drawing order.
    static const std::string kMainTag = "MainCamera";
    Camera *tagged = nullptr, *first = nullptr;
    for (Camera* c : detail::ObjectsOfType<Camera>(false)) {
        if (!c->enabled()) continue;
        if (!first || c->depth < first->depth) first = c;
        if (c->CompareTag(kMainTag) && (!tagged || c->depth < tagged->depth)) tagged = c;
    }
    return tagged ? tagged : first;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The scene's forward is +z; GL's eye looks down -z, so z flips (scale plays no part).
    glm::mat4 pose = glm::translate(glm::mat4(1), transform()->position()) * glm::mat4_cast(transform()->rotation());
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1);
    glm::vec4 clip = projectionMatrix() * eye;
    glm::vec3 ndc = clip.w != 0 ? glm::vec3(clip) / clip.w : glm::vec3(clip);
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -eye.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // Unproject onto the plane at distance z in front of the camera.
    glm::vec2 ndc(viewport.x * 2 - 1, viewport.y * 2 - 1);
    glm::mat4 invProj = glm::inverse(projectionMatrix());
    glm::vec4 nearEye = invProj * glm::vec4(ndc, -1, 1);
    nearEye /= nearEye.w;
    glm::vec3 eye;
    if (orthographic) {
        eye = glm::vec3(nearEye.x, nearEye.y, -viewport.z);
    } else {
        eye = glm::vec3(nearEye) * (viewport.z / -nearEye.z);
    }
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(eye, 1));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    Rect r = pixelRect();
    float w = r.width > 0 ? r.width : 1, h = r.height > 0 ? r.height : 1;
    return ViewportToWorldPoint({(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z});
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    glm::vec3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    glm::vec3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    Rect r = pixelRect();
    float w = r.width > 0 ? r.width : 1, h = r.height > 0 ? r.height : 1;
    return ViewportPointToRay({(screen.x - r.x) / w, (screen.y - r.y) / h, 0});
}

}  // namespace engine
