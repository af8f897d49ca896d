/*
 * Keeps each object's pose relative to its parent and derives world values by walking up the
 * parent chain. Every change of pose or parent stamps the transform from one shared, rising
 * counter. The cached world matrix compares the newest stamp on its chain with the one it was
 * built from, so a moved ancestor is noticed without being pushed down to its children. World
 * setters convert through the parent and store local values.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/SceneVersion.h"

namespace engine {
namespace {
// fmod keeps the sign, so -90 becomes 270. A tiny negative such as -1e-8 rounds to exactly 360
// when 360 is added, which the last line turns into 0.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
}
}  // namespace

glm::quat QuaternionFromEuler(const glm::vec3& e) {
    glm::vec3 r = glm::radians(e);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. EulerFromQuaternion takes the matrix apart for this very
    // order, so the two must change together.
    return qy * qx * qz;
}

glm::vec3 EulerFromQuaternion(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
    float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
    float x, y, z;
    // For this rotation order m12 is -sin(x). Near 1 in size, from about 89.74 degrees of pitch,
    // the arguments of both atan2 calls approach zero and no longer tell yaw from roll.
    if (std::fabs(m12) < 0.99999f) {
        x = std::asin(-m12);
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {  // looking straight up or down: fold the roll into the yaw
        x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

uint64_t Transform::chainRevision() const {
    uint64_t newest = revision_;
    // New stamps exceed all earlier ones, so the maximum moves whenever any link changes. With
    // stamps 5 here, 9 on the parent and 3 on the root the answer is 9; move the root and it
    // becomes the root's new, higher stamp.
    for (const Transform* t = parent_; t; t = t->parent_) newest = std::max(newest, t->revision_);
    return newest;
}

glm::mat4 Transform::localToWorldMatrix() const {
    const uint64_t chain = chainRevision();
    // Stamps start at 1 and worldRevision_ at 0, so the first call always builds the matrix.
    if (chain == worldRevision_) return world_;
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldRevision_ = chain;
    return world_;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Changed();
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const glm::quat& q) {
    // Takes the parent's rotation off the left to get the local one. Normalizing keeps rounding
    // errors from piling up over many turns.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Changed();
}

glm::vec3 Transform::lossyScale() const {
    // A per-axis product that leaves rotation out: a scale of (3,1,1) under (2,1,1) gives (6,1,1).
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // For Self the delta is turned by the rotation but not scaled, so its length stays in world
    // units.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat r = QuaternionFromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        setLocalRotation(localRotation_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    glm::vec3 f = glm::normalize(dir);
    glm::vec3 r = glm::cross(worldUp, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);  // up is parallel to the view
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    // The columns are where the x, y and z axes end up, so local +z points at the target.
    setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    // The chain walks here run until a null parent and would never end on a cycle.
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // The world pose has to be read while the old parent is still linked.
    glm::vec3 pos = position();
    glm::quat rot = rotation();
    glm::vec3 scale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    Changed();
    SceneVersion::Bump();  // whether it is active may follow the new parent
    if (!worldPositionStays) return;
    setPosition(pos);
    setRotation(rot);
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
    // Dividing by the new parent's scale undoes lossyScale: a world scale of 6 under a parent of 2
    // is stored as 3.
    setLocalScale(scale / ps);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject()->name != head) continue;
        if (slash == std::string::npos) return c;
        // A miss goes on to the next sibling of the same name: for "arm/hand", a first "arm"
        // without a "hand" does not hide a second one that has it.
        if (Transform* hit = c->Find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this transform, so it counts as its own child; a null argument gives false.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace engine
