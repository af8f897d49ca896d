/*
 * Computes a rectangle from its parent's size and keeps the transform's local position in step
 * with the anchored position. Sizes come from the fields on demand, while positions are written by
 * Refresh or PlaceWithin, which also stamp the current pass. A rectangle whose stamp is behind is
 * stale and is refreshed when it is enabled, or when its world position or corners are read while
 * hidden.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneVersion.h"

namespace engine::ui {

RectTransform* RectTransform::parentRect() const {
    if (parentVersion_ != SceneVersion::now()) {
        Transform* p = transform() ? transform()->parent() : nullptr;
        parent_ = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
        parentVersion_ = SceneVersion::now();
    }
    return parent_;
}

Rect RectTransform::rect() const {
    RectTransform* p = parentRect();
    // Recurses up to the topmost rectangle, whose parent size counts as zero, so its sizeDelta
    // alone gives its size.
    return RectWithin(p ? p->rect().size() : glm::vec2(0));
}

Rect RectTransform::RectWithin(glm::vec2 parentSize) const {
    // In a parent 800 wide, anchors 0 and 1 with sizeDelta -20 give 780, and pivot 0.5 puts the
    // left edge at -390.
    glm::vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    glm::vec2 min = -pivot * size;
    return {min.x, min.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference(const Rect& parent) const {
    glm::vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return parent.min() + parent.size() * anchor;
}

void RectTransform::Refresh() {
    RectTransform* p = parentRect();
    if (!p) return KeepAsLaidOut();  // a root (a canvas) is placed by its owner
    PlaceWithin(p->rect());
}

void RectTransform::KeepAsLaidOut() {
    // Stamped like a placed rectangle so that it is not stale, but the transform is left alone.
    laidOut_ = rectPass_ = pass_;
    laidOutRect_ = rect();
}

void RectTransform::PlaceWithin(const Rect& parent) {
    laidOut_ = rectPass_ = pass_;
    laidOutRect_ = RectWithin(parent.size());
    glm::vec3 local = transform()->localPosition();
    glm::vec2 ref = AnchorReference(parent);
    // A local position other than the one last written means the transform was moved directly:
    // with the reference at 400, a move to 450 makes the offset 50. The first placement has
    // nothing to compare with, so the fields win.
    if (hasWritten_ && local != written_) anchoredPosition = glm::vec2(local) - ref;
    written_ = glm::vec3(ref + anchoredPosition, local.z);
    hasWritten_ = true;
    // A transform counts every write as a move, and a moved one has its world matrix made again.
    if (written_ != local) transform()->setLocalPosition(written_);
}

void RectTransform::OnEnable() {
    if (stale()) Refresh();
}

void RectTransform::CatchUp() const {
    if (gameObject()->activeInHierarchy() || !stale()) return;
    // Ancestors come first because world positions pass through their transforms.
    if (RectTransform* p = parentRect()) p->CatchUp();
    // Layout caches the placement its fields describe; reading it may fill the cache.
    const_cast<RectTransform*>(this)->Refresh();
}

glm::vec3 RectTransform::worldPosition() const {
    CatchUp();
    return transform()->position();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    CatchUp();
    Rect r = rect();
    glm::mat4 m = transform()->localToWorldMatrix();
    auto world = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
    return {world(r.xMin(), r.yMin()), world(r.xMin(), r.yMax()), world(r.xMax(), r.yMax()),
            world(r.xMax(), r.yMin())};
}

bool RectTransform::ContainsWorldPoint(glm::vec2 point) const {
    glm::mat4 inv = transform()->worldToLocalMatrix();
    glm::vec2 local(inv * glm::vec4(point, 0, 1));
    Rect r = rect();
    // Both edges count, so that a rectangle as wide as the screen catches its last pixel column.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    glm::vec2 parentSize{0};
    if (RectTransform* p = parentRect()) parentSize = p->rect().size();
    // For size 300 in a parent of 800 with anchors 0.25 and 0.5, the span covers 200 and sizeDelta
    // becomes 100.
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
}

GameObject* CreateUIObject(const std::string& name, GameObject* parent) {
    GameObject* obj = GameObject::Create(name);
    if (parent) obj->transform()->SetParent(parent->transform(), false);
    obj->AddComponent<RectTransform>();
    return obj;
}

}  // namespace engine::ui
