#pragma once
// The engine system that advances HTTP transfers once a frame, before routines resume.
#include <chrono>

#include "engine/core/Runtime.h"

namespace engine {

class HttpSystem : public EngineSystem {
public:
    // settleLimit 0: never block (the game). Above 0: wait up to that long each frame for the
    // transfers in flight to end, so that headless runs and tests see answers a server has
    // ready in the frame they were asked for.
    explicit HttpSystem(std::chrono::milliseconds settleLimit = std::chrono::milliseconds(0))
        : settleLimit_(settleLimit) {}

    void BeforeRoutines() override;
    void Quit() override;

private:
    std::chrono::milliseconds settleLimit_;
};

}  // namespace engine
