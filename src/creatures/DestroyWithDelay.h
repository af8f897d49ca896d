#pragma once
// Removes its object `delay` seconds after its first frame.
#include <string>

#include "engine/core/Component.h"

class DestroyWithDelay : public engine::Component {
public:
    float delay = 0;
    std::string itemName;  // carried for whoever sets it

    void Start() override { Invoke("DestroySelf", delay, [this] { DestroySelf(); }); }
    void DestroySelf();
};
