#pragma once
// A small RGBA picture to paint generated assets on: pixels from the top-left, colours as
// floats, blending, shapes and a deterministic value noise (no randomness between runs).
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Picture.h"

namespace assetgen {

using Rgba = glm::vec4;

// Hex colour 0xRRGGBB with an alpha.
Rgba Hex(uint32_t rgb, float alpha = 1);

// Deterministic hash noise in [0, 1) for integer coordinates and a seed.
float Hash(int x, int y, int seed);
// Smooth value noise in [0, 1) with the given cell size in pixels.
float ValueNoise(float x, float y, float cell, int seed);

class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba Get(int x, int y) const;
    // Outside the canvas is ignored.
    void Set(int x, int y, Rgba c);
    // Source-over blending of c onto the pixel.
    void Blend(int x, int y, Rgba c);

    void Fill(Rgba c);
    void FillRect(int x, int y, int w, int h, Rgba c);
    // Every pixel from a function of its coordinates.
    void Paint(const std::function<Rgba(int x, int y)>& f);
    // Anti-aliased disc and ring (centre and radii in pixels, may be fractional).
    void Disc(glm::vec2 centre, float radius, Rgba c);
    void Ring(glm::vec2 centre, float inner, float outer, Rgba c);
    // A filled rectangle with rounded corners, anti-aliased.
    void RoundRect(glm::vec2 lo, glm::vec2 hi, float radius, Rgba c);
    // A thick anti-aliased segment.
    void Line(glm::vec2 a, glm::vec2 b, float thickness, Rgba c);
    // Filled convex or concave polygon (even-odd rule), sampled at pixel centres.
    void Polygon(const std::vector<glm::vec2>& points, Rgba c);
    // Copies another canvas with its top-left at (x, y).
    void Draw(const Canvas& other, int x, int y);

    engine::Picture ToPicture() const;

private:
    // Blends c with coverage a in [0, 1] at (x, y).
    void Cover(int x, int y, Rgba c, float coverage);
    int width_, height_;
    std::vector<Rgba> pixels_;
};

}  // namespace assetgen
