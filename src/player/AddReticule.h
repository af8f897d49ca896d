#pragma once
// Marks the cell a placed block would fill; knows whether the player stands in it.
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class AddReticule : public engine::Component {
public:
    bool touchingPlayer = false;

    void OnTriggerEnter(engine::Collider* other) override { OnTriggerStay(other); }
    void OnTriggerStay(engine::Collider* other) override {
        if (other && other->CompareTag("Player")) touchingPlayer = true;
    }
    void OnTriggerExit(engine::Collider* other) override {
        if (other && other->CompareTag("Player")) touchingPlayer = false;
    }
};
