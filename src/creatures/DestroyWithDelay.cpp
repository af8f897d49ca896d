/*
 * Requests the object's destruction when the delay has run out.
 */
#include "creatures/DestroyWithDelay.h"

#include "engine/core/GameObject.h"

void DestroyWithDelay::DestroySelf() { engine::Destroy(gameObject()); }
