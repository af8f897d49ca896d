/*
 * Measures drags from the ring's centre as sampled once in Start, so a ring moved later is not
 * followed.
 */
#include "player/FixedJoystick.h"

#include "engine/ui/RectTransformUtility.h"

void FixedJoystick::Start() {
    if (background)
        joystickPosition = engine::ui::RectTransformUtility::WorldToScreenPoint(background->worldPosition());
}

void FixedJoystick::OnDrag(const engine::ui::PointerEventData& eventData) {
    DragAround(joystickPosition, eventData.position);
}
