#pragma once
// Makes creatures near the player: once a second, with a chance of 3 in 10, an animal by day
// or a monster by night, picked at random from its list.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

class New_TimeManager;

class EnemyCreator : public engine::Component {
public:
    std::vector<engine::Template> Friend;
    std::vector<engine::Template> Enemy;

    void Start() override;
    void OnDestroy() override;
    // The day clock's once-a-second call; the fraction of the phase it passes is not needed.
    void Creator(float time);

private:
    engine::Ref<New_TimeManager> clock_;
    engine::Event<float>::Id listener_{};
};
