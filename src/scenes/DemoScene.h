#pragma once
// A small built-in scene: a ticking timer and a spinning object, to exercise the frame loop.

namespace scenes {

void BuildDemoScene();

}  // namespace scenes
