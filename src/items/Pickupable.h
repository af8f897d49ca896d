#pragma once
// An item lying in the world: it spins, is drawn to the player who comes close, goes into the
// quick bar or the bag and disappears; nobody taking it, it goes after 20 seconds.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"

class Pickupable : public engine::Component {
public:
    static constexpr float kLifetime = 20, kPullSpeed = 8, kTakeDistance = 0.1f;

    std::string itemName;
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::BoxCollider> childCollider;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    engine::Routine RemoveLater();
    void Hold(bool held);
};
