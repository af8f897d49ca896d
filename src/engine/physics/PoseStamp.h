#pragma once
// A snapshot of a transform and its parents, to tell cheaply whether it moved since.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Transform;

class PoseStamp {
public:
    enum class Change { None, Moved, Reparented };

    Change Compare(const Transform* t) const;
    void Capture(const Transform* t);

private:
    struct Level {
        const Transform* transform;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    std::vector<Level> chain_;
};

}  // namespace engine
