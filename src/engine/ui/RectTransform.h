#pragma once
// The rectangle of a UI object inside its parent's: anchors, pivot, anchored position, size.
// Under an overlay canvas, world units are screen pixels with y up from the bottom.
#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Rect.h"

namespace engine::ui {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchor reference point, in the parent's units.
    glm::vec2 anchoredPosition{0, 0};
    // Size beyond the span of the anchors.
    glm::vec2 sizeDelta{100, 100};

    // The rectangle in local units, with the pivot at (0, 0).
    Rect rect() const;
    // rect() as the latest layout pass found it; what is built right after a pass reads this
    // instead of walking up the parents again. A rectangle the pass skipped is worked out anew.
    Rect laidOutRect() const { return rectPass_ == pass_ ? laidOutRect_ : rect(); }
    // The same inside a parent of that size: the layout pass hands each level's size down.
    Rect RectWithin(glm::vec2 parentSize) const;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The pivot in world units; like the corners, right even for a hidden rectangle.
    glm::vec3 worldPosition() const;
    // True when the world point lies inside the rectangle (rotation and scale included).
    bool ContainsWorldPoint(glm::vec2 point) const;
    // Keeps the anchors and sets sizeDelta so that the rectangle gets this size on one axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The RectTransform of the parent object, if it has one.
    RectTransform* parentRect() const;

    // Brings the object's local position in line with anchoredPosition. When the transform was
    // moved directly since the last refresh (transform().setPosition), anchoredPosition is
    // taken from the transform instead, so both ways of placing a UI object work.
    void Refresh();
    // Refresh with the parent's rectangle already known.
    void PlaceWithin(const Rect& parentRect);
    // Starts a layout pass. Passes skip hidden rectangles, which then stay stale until shown or read.
    static void BeginPass() { ++pass_; }

    void OnEnable() override;

private:
    friend class Canvas;  // its layout pass hands each level's rectangle down

    glm::vec2 AnchorReference(const Rect& parent) const;
    void KeepAsLaidOut();
    bool stale() const { return laidOut_ != pass_; }
    // Lays out a hidden rectangle, and its hidden ancestors first, as the passes it missed would have.
    void CatchUp() const;

    static inline uint64_t pass_ = 0;
    // A rectangle made after the last pass missed none.
    uint64_t laidOut_ = pass_;
    Rect laidOutRect_;
    uint64_t rectPass_ = 0;  // the pass that found laidOutRect_
    glm::vec3 written_{0};
    bool hasWritten_ = false;
    // Layout and every rect() ask for the parent's rectangle; it changes only with the scene version.
    mutable RectTransform* parent_ = nullptr;
    mutable uint64_t parentVersion_ = 0;
};

// A new active UI object with a RectTransform, placed under `parent` (keeping local values).
GameObject* CreateUIObject(const std::string& name, GameObject* parent = nullptr);

}  // namespace engine::ui
