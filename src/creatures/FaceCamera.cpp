/*
 * Keeps a canvas parallel to the screen and hides it behind solid blocks. LateUpdate copies the
 * camera's rotation, then asks Blocked, which samples the line between the two points at fixed
 * steps.
 */
#include "creatures/FaceCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "world/BlockFacts.h"
#include "world/World.h"

namespace {

constexpr float kStep = 0.25f;
constexpr float kClearEnds = 0.5f;  // the camera's own cell and the air around the bar

bool Opaque(uint8_t id) {
    const BlockFacts& f = blocks::Facts(id);
    // Fancy is passed whatever the player's graphics setting, so the answer does not change with
    // it.
    return f.IsCube() && !f.SeeThrough(GraphicsMode::Fancy);
}

}  // namespace

bool FaceCamera::Blocked(glm::vec3 from, glm::vec3 to) {
    const World* world = World::currentWorld.get();
    if (!world) return false;
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    // Nothing is left to sample once both ends are cut off; this also keeps a zero length out of
    // the division below.
    if (length <= 2 * kClearEnds) return false;
    const glm::vec3 step = d / length;
    // For a length of 2 the samples lie at 0.5, 0.75, 1 and 1.25.
    for (float t = kClearEnds; t < length - kClearEnds; t += kStep) {
        const glm::vec3 p = from + step * t;
        // Cell (x, y, z) fills [x, x + 1] x [y, y + 1] x [z - 1, z].
        const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y)),
                  z = static_cast<int>(std::floor(p.z)) + 1;
        if (Opaque(world->GetBlock(x, y, z))) return true;
    }
    return false;
}

void FaceCamera::LateUpdate() {
    if (!camera_ || !camera_->isActiveAndEnabled()) camera_ = engine::Camera::main();
    if (!camera_) return;
    const engine::Transform* eye = camera_->transform();
    transform()->setRotation(eye->rotation());
    if (auto* canvas = GetComponent<engine::ui::Canvas>())
        canvas->setEnabled(!Blocked(eye->position(), transform()->position()));
}
