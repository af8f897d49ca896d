#include "engine/physics/PoseStamp.h"

#include "engine/core/Transform.h"

namespace engine {

PoseStamp::Change PoseStamp::Compare(const Transform* t) const {
    // Local values along the chain are compared instead of world matrices: far cheaper, and
    // exact, since nothing is computed.
    Change change = Change::None;
    size_t i = 0;
    for (; t; t = t->parent(), ++i) {
        if (i >= depth_ || At(i)->transform != t) return Change::Reparented;
        const Level& l = *At(i);
        if (l.position != t->localPosition() || l.rotation != t->localRotation() || l.scale != t->localScale())
            change = Change::Moved;
    }
    return i == depth_ ? change : Change::Reparented;
}

void PoseStamp::Capture(const Transform* t) {
    far_.clear();
    depth_ = 0;
    for (; t; t = t->parent(), ++depth_) {
        Level l{t, t->localPosition(), t->localRotation(), t->localScale()};
        if (depth_ < kInline) {
            near_[depth_] = l;
        } else {
            far_.push_back(l);
        }
    }
}

}  // namespace engine
