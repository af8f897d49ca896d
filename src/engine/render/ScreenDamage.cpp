/*
 * Finds the window rectangle to redraw by comparing two signed draw lists. Draws are matched by
 * signature, each unmatched one is projected to a pixel box, and the boxes merge into one. A last
 * pass over the matched draws checks their order and gives up on a partial redraw if it differs.
 */
#include "engine/render/ScreenDamage.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

PixelBox PixelBox::Union(const PixelBox& o) const {
    // Empty boxes are skipped, or a default box at 0,0 would stretch the result to the window's
    // corner.
    if (empty()) return o;
    if (o.empty()) return *this;
    return {glm::min(min, o.min), glm::max(max, o.max)};
}

// Boxes that don't overlap give max below min, which empty() reports as empty.
PixelBox PixelBox::Intersect(const PixelBox& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }

PixelBox PixelBoxOf(const Rect& r) {
    glm::ivec2 lo(static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)));
    glm::ivec2 hi(static_cast<int>(std::ceil(r.x + r.width)), static_cast<int>(std::ceil(r.y + r.height)));
    return {lo, hi};
}

PixelBox ScreenBoxOf(const Bounds& world, const glm::mat4& viewProj, const PixelBox& view) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    bool inFront = false;
    for (int i = 0; i < 8; ++i) {
        glm::vec3 corner = world.center + world.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        // Written as a negated test so that a NaN w also falls back to the whole view.
        glm::vec4 clip = viewProj * glm::vec4(corner, 1);
        // A corner at or behind the eye projects nowhere useful: the box may cover anything.
        if (!(clip.w > 1e-4f) || !std::isfinite(clip.x) || !std::isfinite(clip.y)) return view;
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
        inFront = inFront || clip.z <= clip.w;
    }
    // Reached with no corner in front only when all eight lie past the far plane.
    if (!inFront) return {};
    glm::vec2 origin(view.min), size(view.max - view.min);
    // Clamping keeps the later conversion to int in range, yet leaves outside points outside: in a
    // view 800 wide starting at 0, 5 becomes 2 and lands at 1200.
    auto toPixels = [&](glm::vec2 ndc) { return origin + (glm::clamp(ndc, -2.0f, 2.0f) * 0.5f + 0.5f) * size; };
    glm::vec2 a = toPixels(lo), b = toPixels(hi);
    PixelBox box{glm::ivec2(glm::floor(a)) - 1, glm::ivec2(glm::ceil(b)) + 1};
    return box.Intersect(view);
}

std::optional<PixelBox> DamageBetween(const std::vector<SignedDraw>& before, const std::vector<SignedDraw>& now,
                                      const glm::mat4& viewProj, const PixelBox& view) {
    auto bySignature = [](const std::vector<SignedDraw>& draws) {
        std::vector<uint32_t> order(draws.size());
        std::iota(order.begin(), order.end(), 0u);
        std::ranges::sort(order, {}, [&](uint32_t i) { return draws[i].signature; });
        return order;
    };
    const auto a = bySignature(before), b = bySignature(now);
    std::vector<bool> keptA(before.size()), keptB(now.size());
    PixelBox damage;
    auto mark = [&](const SignedDraw& d) { damage = damage.Union(ScreenBoxOf(d.bounds, viewProj, view)); };
    // A merge over both sorted orders, pairing duplicates one to one: signatures 3, 5, 5 against
    // 5, 9 mark 3, keep one 5, then mark the other 5 and 9.
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && before[a[i]].signature < now[b[j]].signature)) {
            mark(before[a[i++]]);
        } else if (i == a.size() || now[b[j]].signature < before[a[i]].signature) {
            mark(now[b[j++]]);
        } else {
            keptA[a[i++]] = true;
            keptB[b[j++]] = true;
        }
    }
    // The draws both frames share must come in the same order, or overlaps resolve differently.
    size_t p = 0, q = 0;
    // Walks the original drawing order, not the sorted one: A, B before and B, A now differ at the
    // first step.
    while (true) {
        while (p < before.size() && !keptA[p]) ++p;
        while (q < now.size() && !keptB[q]) ++q;
        if (p == before.size() || q == now.size()) break;
        if (before[p++].signature != now[q++].signature) return std::nullopt;
    }
    return damage;
}

}  // namespace engine
