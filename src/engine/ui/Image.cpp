/*
 * Turns a sprite and its fill settings into triangles. Mesh gathers the values the triangles
 * depend on, and the kept mesh calls Make when they differ from the last ones. Make fits the
 * rectangle to the sprite and picks a plain quad, nine slices or a partial fill. Positions are in
 * local units and texture coordinates come from the sprite, or from the white texel when there is
 * no texture.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {

// The point of `uv` that corresponds to point p of rectangle r.
glm::vec2 MapUv(const Rect& r, const Rect& uv, glm::vec2 p) {
    // The lower bound avoids dividing by zero for a rectangle without width or height.
    glm::vec2 t = (p - r.min()) / glm::max(r.size(), glm::vec2(1e-6f));
    return uv.min() + t * uv.size();
}

// Where a ray from the centre at `angle` leaves the rectangle.
glm::vec2 EdgePoint(const Rect& r, float angle) {
    // The distance to the vertical and horizontal sides is worked out separately, and the nearer
    // one is where the ray leaves. A direction nearly parallel to a side gets a huge distance, so
    // the other side decides.
    glm::vec2 d(std::cos(angle), std::sin(angle));
    glm::vec2 half = r.size() * 0.5f;
    float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
    return r.center() + d * std::min(tx, ty);
}

}  // namespace

const std::shared_ptr<Texture2D>& Image::mainTexture() const {
    if (sprite && sprite->texture) return sprite->texture;
    return Graphic::mainTexture();
}

Rect Image::SpriteUv() const {
    if (sprite && sprite->texture) return sprite->uvRect();
    glm::vec2 w = UiWhiteUv();
    return {w.x, w.y, 0, 0};
}

// Sprite pixels per local unit: a sprite at 200 under a canvas reference of 100 gives 2, so 60
// pixels cover 30 units. A missing sprite or a value that is not positive gives 1, which keeps the
// divisions by this result valid.
float Image::PixelsPerUnit() const {
    float ref = 100;
    if (Canvas* c = canvas()) ref = c->referencePixelsPerUnit;
    return sprite && sprite->pixelsPerUnit > 0 && ref > 0 ? sprite->pixelsPerUnit / ref : 1;
}

Rect Image::DrawRect(const Rect& r) const {
    RectTransform* rt = rectTransform();
    if (!rt || !preserveAspect || !sprite || sprite->rect.height <= 0 || r.height <= 0) return r;
    float spriteAspect = sprite->rect.width / sprite->rect.height;
    glm::vec2 size = r.size();
    // The side that is too long is cut. A square sprite in a 200 x 100 rectangle becomes 100 x
    // 100, and the pivot shares out the spare 100 units: pivot 0.5 moves it right by 50, pivot 0
    // leaves it at the left.
    if (size.x / size.y > spriteAspect) size.x = size.y * spriteAspect;
    else size.y = size.x / spriteAspect;
    glm::vec2 pivot = rt->pivot;
    glm::vec2 min = r.min() + (r.size() - size) * pivot;
    return {min.x, min.y, size.x, size.y};
}

// A value that Make or its helpers read has to be recorded here, or changing it would leave the
// old triangles in place. The sprite's fields are copied because the pointer stays equal when they
// are edited.
Image::MeshInputs Image::Inputs(const Rect& rect) const {
    MeshInputs in;
    in.rect = rect;
    if (RectTransform* rt = rectTransform()) in.pivot = rt->pivot;
    in.color = DrawColor();
    in.sprite = sprite.get();
    if (sprite) {
        in.spriteRect = sprite->rect;
        in.border = sprite->border;
        in.texture = sprite->texture.get();
        if (in.texture) in.textureSize = {in.texture->width(), in.texture->height()};
    }
    in.pixelsPerUnit = PixelsPerUnit();
    if (!in.texture) in.whiteUv = UiWhiteUv();
    in.type = type;
    in.fillMethod = fillMethod;
    in.fillOrigin = fillOrigin;
    in.fillAmount = fillAmount;
    in.fillClockwise = fillClockwise;
    in.preserveAspect = preserveAspect;
    return in;
}

const VertexHelper& Image::Mesh(const Rect& rect) const {
    return mesh_.Get(Inputs(rect), [&](VertexHelper& vh) { Make(vh, rect); });
}

void Image::Make(VertexHelper& vh, const Rect& rect) const {
    Rect r = DrawRect(rect);
    // Without a texture or borders there is nothing to slice, so a sliced image falls through to
    // the plain quad. The sliced path reads the sprite and its texture unchecked and relies on
    // this test.
    bool sliced = type == Type::Sliced && sprite && sprite->texture && sprite->border != glm::vec4(0);
    if (sliced) return PopulateSliced(vh, r);
    if (type == Type::Filled) return PopulateFilled(vh, r);
    vh.AddQuad(r, SpriteUv(), DrawColor());
}

void Image::PopulateSliced(VertexHelper& vh, const Rect& r) const {
    glm::vec4 border = sprite->border / PixelsPerUnit();  // left, bottom, right, top in local units
    // Borders wider than the rectangle shrink together.
    float sx = border.x + border.z > r.width ? r.width / (border.x + border.z) : 1;
    // With bottom and top borders of 30 in a height of 40 the factor is 40 / 60, so each becomes
    // 20 and the middle row has no height.
    float sy = border.y + border.w > r.height ? r.height / (border.y + border.w) : 1;
    std::array<float, 4> xs{r.xMin(), r.xMin() + border.x * sx, r.xMax() - border.z * sx, r.xMax()};
    std::array<float, 4> ys{r.yMin(), r.yMin() + border.y * sy, r.yMax() - border.w * sy, r.yMax()};
    Rect uv = SpriteUv();
    glm::vec2 tex(static_cast<float>(sprite->texture->width()), static_cast<float>(sprite->texture->height()));
    // Texture cuts use the border in sprite pixels, unscaled, so a shrunken border still shows its
    // whole strip of the picture.
    std::array<float, 4> us{uv.xMin(), uv.xMin() + sprite->border.x / tex.x, uv.xMax() - sprite->border.z / tex.x, uv.xMax()};
    std::array<float, 4> vs{uv.yMin(), uv.yMin() + sprite->border.y / tex.y, uv.yMax() - sprite->border.w / tex.y, uv.yMax()};
    Color32 c = DrawColor();
    for (size_t j = 0; j < 3; ++j)
        for (size_t i = 0; i < 3; ++i) {
            Rect p(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
            // Rows or columns that the borders leave empty add no quad.
            if (p.width <= 0 || p.height <= 0) continue;
            vh.AddQuad(p, Rect(us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]), c);
        }
}

void Image::PopulateFilled(VertexHelper& vh, const Rect& r) const {
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Radial360) return PopulateRadial(vh, r, amount);
    Rect part = r;
    // Positions and texture coordinates are cut alike, so the picture is uncovered instead of
    // squeezed. A width of 200 at 0.25 from the right keeps the last 50 units and the last quarter
    // of the sprite's width.
    if (fillMethod == FillMethod::Horizontal) {
        part.width = r.width * amount;
        if (fillOrigin == Right) part.x = r.xMax() - part.width;
    } else {
        part.height = r.height * amount;
        if (fillOrigin == Top) part.y = r.yMax() - part.height;
    }
    Rect uv = SpriteUv();
    glm::vec2 uvMin = MapUv(r, uv, part.min()), uvMax = MapUv(r, uv, part.max());
    vh.AddQuad(part, Rect(uvMin.x, uvMin.y, uvMax.x - uvMin.x, uvMax.y - uvMin.y), DrawColor());
}

void Image::PopulateRadial(VertexHelper& vh, const Rect& r, float amount) const {
    constexpr float pi = glm::pi<float>();
    // Origins 0 to 3 start at -90, 0, 90 and 180 degrees; other values are clamped to that range.
    const float start = (static_cast<float>(std::clamp(fillOrigin, 0, 3)) - 1) * pi * 0.5f;  // bottom is -90 degrees
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 2 * pi;
    // The fan runs along the rectangle's edge from the start angle, through the corners it passes.
    std::vector<std::pair<float, glm::vec2>> edge{{0.0f, EdgePoint(r, start)}, {sweep, EdgePoint(r, start + dir * sweep)}};
    for (glm::vec2 corner : {r.min(), glm::vec2(r.xMin(), r.yMax()), r.max(), glm::vec2(r.xMax(), r.yMin())}) {
        glm::vec2 d = corner - r.center();
        // How far the corner lies from the start in the fill direction, from 0 up to a full turn.
        // Adding 4 pi keeps the operand of fmod positive. In a square filled clockwise from the
        // bottom, the bottom-left corner is at (-135 + 90) * -1 = 45 degrees.
        float along = std::fmod((std::atan2(d.y, d.x) - start) * dir + 4 * pi, 2 * pi);
        // Corners exactly at the start or the end are left out, as the edge already holds those
        // points.
        if (along > 0 && along < sweep) edge.push_back({along, corner});
    }
    // The corners were added in a fixed order, but the fan needs them by angle. A quarter of a
    // square from the bottom then has start, one corner and end, which makes two triangles.
    std::sort(edge.begin(), edge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Rect uv = SpriteUv();
    Color32 c = DrawColor();
    uint32_t centre = vh.AddVert(r.center(), MapUv(r, uv, r.center()), c);
    uint32_t previous = vh.AddVert(edge[0].second, MapUv(r, uv, edge[0].second), c);
    for (size_t i = 1; i < edge.size(); ++i) {
        uint32_t next = vh.AddVert(edge[i].second, MapUv(r, uv, edge[i].second), c);
        vh.AddTriangle(centre, previous, next);
        previous = next;
    }
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    // With both anchors at one point their span is zero, so sizeDelta is the whole size.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = sprite->rect.size() / PixelsPerUnit();
}

}  // namespace engine::ui
