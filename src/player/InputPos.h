#pragma once
// A polled pointer position that may be absent.
#include <glm/glm.hpp>

struct InputPos {
    bool IsActive = false;
    glm::vec2 Pos{0};

    explicit operator bool() const { return IsActive; }
    operator glm::vec2() const { return Pos; }
};
