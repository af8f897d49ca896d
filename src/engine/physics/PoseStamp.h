#pragma once
// A snapshot of a transform and its parents, to tell cheaply whether it moved since.
#include <array>
#include <cstdint>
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
    Change CompareValues(const Transform* t) const;
    struct Level {
        const Transform* transform;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    // Most objects sit at most two deep; their levels stay next to the rest of the entry,
    // since a query compares every collider's stamp.
    static constexpr size_t kInline = 2;
    const Level* At(size_t i) const { return i < kInline ? &near_[i] : &far_[i - kInline]; }

    std::array<Level, kInline> near_{};
    std::vector<Level> far_;
    size_t depth_ = 0;
    // The chain's revision when its values last matched: while it stands, nothing is compared.
    mutable uint64_t chainRevision_ = 0;
};

}  // namespace engine
