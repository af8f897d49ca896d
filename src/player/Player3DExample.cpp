/*
 * Moves the object each frame along its own right and forward by the joystick's axes, scaled by
 * speed.
 */
#include "player/Player3DExample.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Player3DExample::Update() {
    if (!joystick) return;
    glm::vec3 dir = transform()->right() * joystick->Horizontal() + transform()->forward() * joystick->Vertical();
    transform()->Translate(dir * moveSpeed * engine::Time::deltaTime, engine::Space::World);
}
