#pragma once
// Position, rotation and scale of an object, relative to its parent.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

// Euler angles in degrees, applied z, then x, then y.
glm::quat QuaternionFromEuler(const glm::vec3& degrees);
// Degrees in [0, 360) per axis.
glm::vec3 EulerFromQuaternion(const glm::quat& q);

class Transform : public Object {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Changed();
    }
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        Changed();
    }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Changed();
    }
    glm::vec3 localEulerAngles() const { return EulerFromQuaternion(localRotation_); }
    void setLocalEulerAngles(const glm::vec3& e) { setLocalRotation(QuaternionFromEuler(e)); }

    // Raised by every change of the local pose or of the parent, from one count shared by all
    // transforms, so no two changes anywhere share a number.
    uint64_t revision() const { return revision_; }
    // The newest revision along the chain to the root. It stays put exactly while nothing
    // that places this transform in the world changes: nothing moved, nothing re-parented.
    uint64_t chainRevision() const;

    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return EulerFromQuaternion(rotation()); }
    void setEulerAngles(const glm::vec3& e) { setRotation(QuaternionFromEuler(e)); }
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    // Turns forward towards the point, keeping up as close to worldUp as possible.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* other) const;

private:
    void Changed() { revision_ = ++revisions_; }

    static inline uint64_t revisions_ = 0;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    uint64_t revision_ = ++revisions_;
    // localToWorldMatrix as of chain revision worldRevision_: renderers and colliders ask for
    // every object every frame, and most never move.
    mutable glm::mat4 world_{1.0f};
    mutable uint64_t worldRevision_ = 0;
};

}  // namespace engine
