#pragma once
// Which pixels of a view differ from the last drawn frame, when only some draws changed:
// each draw is known by a signature of everything it puts on screen, and the draws that
// appeared or went mark the window rectangles their bounds project to. Redrawing those
// rectangles with the draws that reach them gives the picture a full redraw would.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Rect.h"

namespace engine {

// Whole window pixels [min, max); empty when max <= min on either axis.
struct PixelBox {
    glm::ivec2 min{0}, max{0};
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    glm::ivec2 size() const { return glm::max(max - min, glm::ivec2(0)); }
    int64_t area() const { return empty() ? 0 : int64_t{max.x - min.x} * (max.y - min.y); }
    bool Meets(const PixelBox& o) const {
        return !empty() && !o.empty() && min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    PixelBox Union(const PixelBox& o) const;
    PixelBox Intersect(const PixelBox& o) const;
    bool operator==(const PixelBox&) const = default;
};

PixelBox PixelBoxOf(const Rect& r);

// The window pixels a box in the world can cover in a view (viewProj maps the world to clip
// space, `view` is the view's pixel rectangle), with a pixel to spare on each side; the whole
// view when the box reaches behind the eye, empty when it lies outside the view.
PixelBox ScreenBoxOf(const Bounds& world, const glm::mat4& viewProj, const PixelBox& view);

// One draw of a view as the damage test sees it.
struct SignedDraw {
    uint64_t signature = 0;
    Bounds bounds;
};

// What changed between two lists of draws of the same view, each in drawing order: the
// rectangle covering every draw that is in one list and not the other, or nothing when the
// draws both lists share are not drawn in the same order (then only a full redraw is sure).
std::optional<PixelBox> DamageBetween(const std::vector<SignedDraw>& before, const std::vector<SignedDraw>& now,
                                      const glm::mat4& viewProj, const PixelBox& view);

}  // namespace engine
