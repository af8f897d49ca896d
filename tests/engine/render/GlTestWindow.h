#pragma once
// An offscreen window with a GL context for pixel tests; tests skip when none can be made.
#include <memory>

#include <gtest/gtest.h>

#include "engine/platform/Window.h"

namespace testing_gl {

// Opens a hidden offscreen window of the given size, or nullptr when the machine has no GL.
inline std::unique_ptr<engine::Window> OpenTestWindow(int width, int height,
                                                      engine::GlProfile profile = engine::GlProfile::Default) {
    engine::WindowOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.offscreen = true;
    o.resizable = false;
    o.vsync = false;
    o.profile = profile;
    return engine::Window::Open(o);
}

}  // namespace testing_gl

// GTEST_SKIP must run in the test body's own function, hence a macro.
#define BW_OPEN_GL_WINDOW_OR_SKIP(var, w, h)                                       \
    auto var = testing_gl::OpenTestWindow(w, h);                                   \
    if (!var) GTEST_SKIP() << "no OpenGL context can be created on this machine"
