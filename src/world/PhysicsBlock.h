#pragma once
// A settling block: once it rests on something, it writes its block into the grid where it is.
#include <cstdint>

#include "engine/core/Component.h"

class World;

class PhysicsBlock : public engine::Component {
public:
    uint8_t blockID = 0;
    engine::Ref<World> world;

    void Awake() override;
    void Update() override;
};
