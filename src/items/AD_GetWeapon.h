#pragma once
// An advertised weapon lying in the world: touching it pauses the game and offers the weapon
// for a rewarded video; it goes by itself after 25 seconds.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class AD_GetWeapon : public engine::Component {
public:
    static constexpr float kLifetime = 25;
    std::string weaponName;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Routine RemoveLater();
};
