/*
 * A software rasteriser for float RGBA pixels stored row by row from the top. Disc, Ring,
 * RoundRect and Line visit each pixel, measure the distance from its centre to the shape and turn
 * that into a coverage for Cover, which does the blending; FillRect, Polygon and Draw reach it
 * through Blend with full coverage. Set overwrites instead, alpha included. ToPicture finally
 * rounds the floats to bytes for the encoder.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Rgba Hex(uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

// Works on unsigned values, where overflow wraps by definition and negative coordinates are fine.
// The low 24 bits fit a float exactly, so the quotient can't round up to 1. Callers rely on that
// when they scale and truncate it to an index.
float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

float ValueNoise(float x, float y, float cell, int seed) {
    float fx = x / cell, fy = y / cell;
    // Floor, unlike a plain cast, also picks the right cell for negative coordinates.
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    // Eases the blend so that cell borders don't show as creases. For x = 7 and cell 5, fx is 1.4,
    // the fraction 0.4, and the eased weight 0.352.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

// Reading outside returns the nearest edge pixel, whereas writing outside does nothing. The canvas
// needs at least one pixel, or the clamp has no valid range.
Rgba Canvas::Get(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Canvas::Set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = glm::clamp(c, 0.0f, 1.0f);
}

void Canvas::Blend(int x, int y, Rgba c) { Cover(x, y, c, 1); }

void Canvas::Cover(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Zero coverage returns early, so drawing a transparent colour can't erase anything; that
    // takes Set.
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    Rgba d = Get(x, y);
    // Colours are stored without alpha multiplied in, hence the division by outA. Half-opaque
    // white over an empty pixel gives alpha 0.5 and still pure white, not a grey fringe.
    float outA = a + d.a * (1 - a);
    glm::vec3 rgb = outA > 0 ? (glm::vec3(c) * a + glm::vec3(d) * d.a * (1 - a)) / outA : glm::vec3(0);
    Set(x, y, Rgba(rgb, outA));
}

void Canvas::Fill(Rgba c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void Canvas::FillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Blend(i, j, c);
}

void Canvas::Paint(const std::function<Rgba(int, int)>& f) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) Set(x, y, f(x, y));
}

// An inner radius of -1 keeps the ring's inner factor at 1 even at the centre, so there is no
// hole.
void Canvas::Disc(glm::vec2 centre, float radius, Rgba c) { Ring(centre, -1, radius, c); }

void Canvas::Ring(glm::vec2 centre, float inner, float outer, Rgba c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre);
            // Each edge is a ramp one pixel wide. With an outer radius of 7, a pixel centre at 6.5
            // is fully covered, at 7 half and at 7.5 not at all.
            float cover = std::clamp(outer - d + 0.5f, 0.0f, 1.0f) * std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
            Cover(x, y, c, cover);
        }
}

void Canvas::RoundRect(glm::vec2 lo, glm::vec2 hi, float radius, Rgba c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            glm::vec2 p(x + 0.5f, y + 0.5f);
            // q is the nearest point of the rectangle shrunk by the radius, so the distance to it
            // less the radius is negative inside and rounds the corners. The radius must not
            // exceed half the shorter side, or the clamp's bounds cross.
            glm::vec2 q = glm::clamp(p, lo + radius, hi - radius);
            float d = glm::length(p - q) - radius;
            Cover(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void Canvas::Line(glm::vec2 a, glm::vec2 b, float thickness, Rgba c) {
    glm::vec2 ab = b - a;
    // The lower bound avoids dividing by zero when both ends coincide; the line then becomes a
    // dot.
    float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            glm::vec2 p(x + 0.5f, y + 0.5f);
            // Limiting t to the segment gives the line round ends that reach half the thickness
            // beyond a and b.
            float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
            float d = glm::length(p - (a + ab * t));
            Cover(x, y, c, std::clamp(thickness * 0.5f - d + 0.5f, 0.0f, 1.0f));
        }
}

void Canvas::Polygon(const std::vector<glm::vec2>& pts, Rgba c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            glm::vec2 p(x + 0.5f, y + 0.5f);
            bool inside = false;
            // j trails i by one and starts at the last point, which closes the outline. An edge
            // counts only when its ends lie on different sides of the pixel's row, so horizontal
            // edges are skipped and the division can't be by zero.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                bool crosses = (pts[i].y > p.y) != (pts[j].y > p.y);
                if (crosses && p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                    inside = !inside;
            }
            if (inside) Blend(x, y, c);
        }
}

// Translucent source pixels mix with what is already there, and clear ones leave it as it was.
// Whatever hangs over the edge is dropped.
void Canvas::Draw(const Canvas& other, int ox, int oy) {
    for (int y = 0; y < other.height(); ++y)
        for (int x = 0; x < other.width(); ++x) Blend(ox + x, oy + y, other.Get(x, y));
}

engine::Picture Canvas::ToPicture() const {
    engine::Picture img{width_, height_, std::vector<uint8_t>(pixels_.size() * 4)};
    for (size_t i = 0; i < pixels_.size(); ++i)
        for (int k = 0; k < 4; ++k)
            img.pixels[i * 4 + static_cast<size_t>(k)] =
                static_cast<uint8_t>(std::lround(std::clamp(pixels_[i][k], 0.0f, 1.0f) * 255.0f));
    return img;
}

}  // namespace assetgen
