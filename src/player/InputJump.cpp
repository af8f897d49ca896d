#include "player/InputJump.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Debug.h"

void InputJump::OnPointerDown(const engine::ui::PointerEventData&) {
    engine::Debug::Log("OnPointerDown");
    isPressed = true;
}

void InputJump::Update() {
    glm::vec2 button(transform()->position());
    bool thumbNear = false;
    for (const auto& t : engine::Input::touches())
        if (glm::distance(t.position, button) < 100.0f) thumbNear = true;
    isPressed = isPressed && engine::Input::touchCount() > 0 && thumbNear;
}
