#pragma once
// The size of the drawing surface in pixels.

namespace engine {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 160;
    static inline bool fullScreen = false;
};

}  // namespace engine
