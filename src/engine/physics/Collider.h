#pragma once
// Base of the colliders: a shape on an object, solid or a trigger, registered with the
// physics world while the component is enabled on an active object.
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ShapeDesc.h"

namespace engine {

class Mesh;
class PhysicsWorld;
class Rigidbody;
struct ColliderEntry;

// A position and rotation in the scene.
struct Pose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
};

class Collider : public Component {
public:
    // Triggers are passed through and report enter, stay and exit instead of blocking.
    bool isTrigger = false;

    // The body that moves this collider: the first registered one on this object or above it.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The shape and where it sits; shape fields are read again at every query and step.
    virtual ShapeDesc Describe(const glm::vec3& lossyScale) const = 0;
    virtual Pose WorldPose() const;
    // The mesh behind a mesh shape, kept alive while the shape refers to it.
    virtual std::shared_ptr<const Mesh> SourceMesh() const { return nullptr; }
    // The shape's centre in the object's local space.
    virtual glm::vec3 LocalCenter() const { return glm::vec3(0); }
    // Where this collider is registered, while enabled on an active object.
    PhysicsWorld* registeredWorld() const { return world_; }
    ColliderEntry* registeredEntry() const { return entry_; }

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    ColliderEntry* entry_ = nullptr;
};

}  // namespace engine
