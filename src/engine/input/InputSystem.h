#pragma once
// The frame's first step: poll the source, then derive Input's state for the frame.
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace engine {

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(std::shared_ptr<InputSource> source) : source_(std::move(source)) {}
    void BeginFrame() override;
    InputSource* source() const { return source_.get(); }
    // Set when the source reported that the window was closed.
    bool quitRequested() const { return raw_.quit; }

private:
    std::shared_ptr<InputSource> source_;
    RawInput raw_;
};

}  // namespace engine
