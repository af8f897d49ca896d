#pragma once
// What the physics world keeps per registered collider and per registered body.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/ColliderShape.h"
#include "engine/physics/PoseStamp.h"

class btCollisionObject;
class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
struct BodyEntry;

struct ColliderEntry {
    ColliderEntry();
    ~ColliderEntry();

    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's, kept here: every query reads it
    uint64_t id = 0;
    std::unique_ptr<btCollisionObject> object;
    BuiltShape shape;
    uint64_t shapeRevision = 0;
    PoseStamp stamp;
    glm::vec3 scale{1};
    Pose pose;
    bool trigger = false;
    BodyEntry* body = nullptr;  // the body this collider moves with, if any
    uint64_t changes = 0;       // times this solid collider was added, moved or reshaped

    // False from the moment the collider or an object above it is asked to be destroyed:
    // such colliders are out of every query and trigger pair, though still registered.
    bool live() const;
};

// Whether trigger calls may still reach this object.
bool Reachable(const GameObject* obj);

struct BodyEntry {
    BodyEntry();
    ~BodyEntry();

    // One collider of the compound, and where it sat relative to the body when added.
    struct Child {
        uint64_t id;
        uint64_t shapeRevision;
        Pose local;
    };

    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Child> children;
    PoseStamp stamp;
    bool kinematic = false;
    bool freezeRotation = false;
};

}  // namespace engine
