/*
 * Polls the source into raw_, advances Input, then acts on quit and background requests.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace engine {

void InputSystem::BeginFrame() {
    // raw_ persists between frames and sources add wheel movement to it, so it starts from zero.
    raw_.mouseScroll = glm::vec2(0);
    if (source_) source_->Poll(raw_);
    Input::Advance(raw_, Time::unscaledDeltaTime);
    if (raw_.quit) Application::Quit();
    if (raw_.toBackground) {
        // Cleared so that one request saves once.
        raw_.toBackground = false;
        Runtime::current().RequestSave("the game goes to the background");
    }
}

}  // namespace engine
