#pragma once
// The engine system that owns a runtime's physics world and steps it in every fixed step.
#include <memory>

#include "engine/core/Runtime.h"

namespace engine {

class PhysicsWorld;

class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void PhysicsStep(float dt) override;
    PhysicsWorld& world() { return *world_; }

    // The runtime's physics world; a runtime without a physics system gets one here, so
    // colliders and ray casts work in any runtime.
    static PhysicsWorld& WorldOf(Runtime& runtime);

private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace engine
