#include "engine/physics/PoseStamp.h"

#include "engine/core/Transform.h"

namespace engine {

PoseStamp::Change PoseStamp::Compare(const Transform* t) const {
    // Local values along the chain are compared instead of world matrices: far cheaper, and
    // exact, since nothing is computed.
    Change change = Change::None;
    size_t i = 0;
    for (; t; t = t->parent(), ++i) {
        if (i >= chain_.size() || chain_[i].transform != t) return Change::Reparented;
        const Level& l = chain_[i];
        if (l.position != t->localPosition() || l.rotation != t->localRotation() || l.scale != t->localScale())
            change = Change::Moved;
    }
    return i == chain_.size() ? change : Change::Reparented;
}

void PoseStamp::Capture(const Transform* t) {
    chain_.clear();
    for (; t; t = t->parent()) chain_.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
}

}  // namespace engine
