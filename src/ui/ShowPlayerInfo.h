#pragma once
// Puts up a death panel whenever the player's health reads 0 and none stands.
#include "engine/core/Component.h"
#include "engine/core/Template.h"

class New_PlayerManager;

class ShowPlayerInfo : public engine::Component {
public:
    engine::Ref<New_PlayerManager> player;
    engine::Template panel;  // the death panel
    engine::Transform* parent = nullptr;  // where the copy goes (the HUD canvas)
    engine::Ref<engine::GameObject> playerObject;

    void Start() override;
    void Update() override;
};
