/*
 * Builds an object from a template's factory function, then parents and places it. An awake scope
 * spans the work, so components wake in an object that already has its parent and pose. Failed
 * builds come back as null.
 */
#include "engine/core/Template.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Debug.h"

namespace engine {

GameObject* Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    if (!t.build) {
        Debug::LogError("Instantiate: the template is empty");
        return nullptr;
    }
    Runtime::AwakeScope scope;
    GameObject* obj = t.build();
    if (!obj) return nullptr;
    if (parent) obj->transform()->SetParent(parent, false);
    // Placed after parenting, because these setters convert world values through the current
    // parent.
    obj->transform()->setPosition(position);
    obj->transform()->setRotation(rotation);
    return obj;
}

GameObject* Instantiate(const Template& t) { return Instantiate(t, nullptr); }

GameObject* Instantiate(const Template& t, Transform* parent) {
    Runtime::AwakeScope scope;
    GameObject* obj = t.build ? t.build() : nullptr;
    if (obj && parent) obj->transform()->SetParent(parent, false);
    return obj;
}

}  // namespace engine
