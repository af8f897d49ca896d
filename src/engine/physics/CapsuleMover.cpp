#include "engine/physics/CapsuleMover.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr int kMaxSlides = 4;
// Sweeps stop this much short of a contact, so the next sweep does not start touching it.
constexpr float kContactGap = 0.002f;
constexpr float kHeightTolerance = 1e-4f;
const glm::vec3 kUp(0, 1, 0);

glm::vec3 Flatten(const glm::vec3& n) {
    glm::vec3 flat(n.x, 0, n.z);
    float len = glm::length(flat);
    return len > 1e-6f ? flat / len : glm::vec3(0);
}
}  // namespace

CapsuleMover::CapsuleMover(PhysicsWorld& world, const ColliderEntry& self, const MoverSettings& settings)
    : world_(world),
      self_(self),
      s_(settings),
      sweepShape_(settings.radius + settings.skinWidth, std::max(0.0f, settings.height - 2 * settings.radius)),
      walkableCos_(std::cos(glm::radians(std::clamp(settings.slopeLimit, 0.0f, 90.0f)))) {}

MoveResult CapsuleMover::Move(const glm::vec3& center, const glm::vec3& motion, bool grounded) {
    if (!(glm::length(motion) >= s_.minMoveDistance)) return MoveResult{center, CollisionFlags::None, {}};
    glm::vec3 side(motion.x, 0, motion.z);
    float up = std::max(motion.y, 0.0f), down = std::max(-motion.y, 0.0f);
    // Stepping: lift by the step offset, move, and come down again onto what is there.
    float lift = grounded && glm::length(side) > 0 ? std::max(s_.stepOffset, 0.0f) : 0.0f;
    Attempt a = Try(center, side, up, down, lift);
    if (lift > 0 && StepRejected(a, center)) a = Try(center, side, up, down, 0);
    return a.result;
}

bool CapsuleMover::StepRejected(const Attempt& a, const glm::vec3& start) const {
    if (!a.landed) return false;  // walked off an edge
    // What it came down on must be no higher above its bottom (skin included) than a step.
    float bottom = start.y - s_.height * 0.5f - s_.skinWidth;
    if (a.landedAt - bottom > s_.stepOffset + kHeightTolerance) return true;
    // Landing higher on a face too steep to stand on is climbing that slope.
    return !a.landedWalkable && a.result.center.y - start.y > kHeightTolerance;
}

CapsuleMover::Attempt CapsuleMover::Try(const glm::vec3& center, const glm::vec3& side, float up, float down,
                                        float lift) {
    Attempt a;
    glm::vec3 pos = center;
    float raised = 0;
    if (up + lift > 0) {
        // Only a move that asks to rise can hit a ceiling; the step lift alone does not.
        pos = Slide(pos, {0, up + lift, 0}, up > 0 ? Pass::Up : Pass::Lift, a);
        raised = pos.y - center.y;
    }
    float lifted = std::clamp(raised - up, 0.0f, lift);
    pos = Slide(pos, side, Pass::Side, a);
    if (down + lifted > 0) pos = Slide(pos, {0, -(down + lifted), 0}, Pass::Down, a);
    a.result.center = pos;
    return a;
}

glm::vec3 CapsuleMover::Slide(glm::vec3 pos, glm::vec3 motion, Pass pass, Attempt& out) {
    float minStep = std::max(s_.minMoveDistance, 1e-6f);
    for (int i = 0; i < kMaxSlides; ++i) {
        float length = glm::length(motion);
        if (length < minStep) break;
        glm::vec3 dir = motion / length;
        auto hit = world_.Sweep(sweepShape_, pos, dir, length, self_);
        if (!hit) return pos + motion;
        float travel = std::max(0.0f, hit->distance - kContactGap);
        pos += dir * travel;
        out.result.contacts.push_back({hit->entry, hit->point, hit->normal, dir, travel});
        glm::vec3 n = hit->normal;
        switch (pass) {
            case Pass::Up: out.result.flags |= CollisionFlags::Above; break;
            case Pass::Lift: break;
            case Pass::Side:
                out.result.flags |= CollisionFlags::Sides;
                // Too steep to walk on: a wall, whatever its tilt, so sliding never climbs it.
                if (!Walkable(n)) n = Flatten(n);
                break;
            case Pass::Down:
                out.result.flags |= CollisionFlags::Below;
                out.landed = true;
                out.landedWalkable = Walkable(n) || PhysicsWorld::IsEdgeContact(*hit);
                out.landedAt = hit->point.y;
                return pos;  // standing on it: no sliding down
        }
        motion -= dir * travel;
        motion -= n * glm::dot(motion, n);
    }
    return pos;
}

bool CapsuleMover::Walkable(const glm::vec3& normal) const { return glm::dot(normal, kUp) >= walkableCos_ - 1e-4f; }

}  // namespace engine
