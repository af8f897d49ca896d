#pragma once
// The start-up notice of the scene "health": the healthy-gaming advice with the rights
// holder from the host, for 3 seconds (none on the channels "none", "overseas" and "hwedu"),
// then the scene `NextScene`. It stores a first language when none is stored yet, so a
// player's own choice survives restarts.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class Health : public engine::Component {
public:
    static constexpr float kNoticeSeconds = 3;

    engine::Ref<engine::GameObject> health;
    std::string NextScene = "title";

    void Start() override;
    void DownHealth();
};
