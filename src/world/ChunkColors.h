#pragma once
// Face colours of a chunk, r, g, b, a in [0, 1]; `shade` is subtracted from shaded faces.
#include <glm/vec4.hpp>

struct ChunkColors {
    glm::vec4 up{1.0f}, down{1.0f}, right{1.0f}, left{1.0f}, front{1.0f}, back{1.0f};
    glm::vec4 shade{0.0f};
};
