#pragma once
// Templates: factory functions that build a configured object, cloned with Instantiate.
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Transform;

struct Template {
    std::function<GameObject*()> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// Builds the template's object (its components awake once it is built), placed as given.
GameObject* Instantiate(const Template& t);
GameObject* Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Transform* parent);

}  // namespace engine
