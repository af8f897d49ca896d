#include "engine/physics/PoseStamp.h"

#include "engine/core/Transform.h"

namespace engine {

PoseStamp::Change PoseStamp::Compare(const Transform* t) const {
    // A query compares every collider's stamp, and most colliders never move. A transform at
    // the address of a gone one has a newer revision, so the pointer check is enough.
    if (!t || depth_ == 0 || At(0)->transform != t) return CompareValues(t);
    const uint64_t revision = t->chainRevision();
    if (revision == chainRevision_) return Change::None;
    Change change = CompareValues(t);
    if (change == Change::None) chainRevision_ = revision;  // set again to the same values
    return change;
}

PoseStamp::Change PoseStamp::CompareValues(const Transform* t) const {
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
    chainRevision_ = t ? t->chainRevision() : 0;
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
