#pragma once
// 2D Perlin gradient noise, answering in [0, 1].

namespace engine {

// Smooth noise at (x, y): 0.5 at every integer lattice point, within [0, 1] everywhere.
float PerlinNoise(float x, float y);

}  // namespace engine
