/*
 * Sets the press on pointer down and lets Update alone decide when it ends, by checking the
 * touches each frame; no pointer-up handler is involved.
 */
#include "player/InputJump.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Debug.h"
#include "engine/ui/RectTransform.h"

void InputJump::OnPointerDown(const engine::ui::PointerEventData&) {
    engine::Debug::Log("OnPointerDown");
    isPressed = true;
}

void InputJump::Update() {
    // The button's centre and its reach in screen pixels, whatever the canvas scale.
    auto* rect = GetComponent<engine::ui::RectTransform>();
    glm::vec2 centre(transform()->position());
    float reach = kReach;
    if (rect && rect->rect().width > 0) {
        auto corners = rect->GetWorldCorners();
        centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        // Converts canvas units to pixels: a 200-unit button drawn 300 pixels wide has a reach of
        // 150 pixels.
        reach *= (corners[3].x - corners[0].x) / rect->rect().width;
    }
    bool thumbNear = false;
    for (const auto& t : engine::Input::touches())
        if (glm::distance(t.position, centre) < reach) thumbNear = true;
    // This can only keep or end a press; a touch sliding near the button does not start one.
    isPressed = isPressed && engine::Input::touchCount() > 0 && thumbNear;
}
