#pragma once
// 3D simplex noise, values in about [-1, 1]. Exact for inputs of magnitude below 2^24.
#include <cstddef>

// Noise at one point.
float Simplex3(float x, float y, float z);
// Noise at count points; bit-identical to Simplex3 at each, several points at a time.
void Simplex3Many(const float* x, const float* y, const float* z, float* out, size_t count);
