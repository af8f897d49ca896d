/*
 * Creates a runtime's physics world, steps it, and adds the system itself when a lookup finds
 * none.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {}
// Defaulted here, not in the header, because unique_ptr needs the complete PhysicsWorld to delete
// it.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::PhysicsStep(float dt) { world_->Step(dt); }

PhysicsWorld& PhysicsSystem::WorldOf(Runtime& runtime) {
    if (auto* system = runtime.GetSystem<PhysicsSystem>()) return system->world();
    auto system = std::make_shared<PhysicsSystem>();
    runtime.AddSystem(system);
    return system->world();
}

}  // namespace engine
