#pragma once
// A frame loop for tests of HTTP users: answers a local server has ready arrive in the
// frame they were asked for, so runs are deterministic and measured in frames.
#include <chrono>
#include <functional>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/http/HttpSystem.h"

namespace testsupport {

class HttpTestRuntime {
public:
    HttpTestRuntime() { runtime.AddSystem(std::make_shared<engine::HttpSystem>(std::chrono::seconds(10))); }

    // Runs frames of `dt` game seconds until `done` holds after a frame; the number of frames
    // run, or -1 when `maxFrames` ran without it.
    int RunUntil(const std::function<bool()>& done, int maxFrames = 400, float dt = 0.25f) {
        for (int frames = 1; frames <= maxFrames; ++frames) {
            runtime.Frame(dt);
            if (done()) return frames;
        }
        return -1;
    }
    void RunFrames(int frames, float dt = 0.25f) { runtime.RunFrames(frames, dt); }

    engine::Runtime runtime;
};

}  // namespace testsupport
