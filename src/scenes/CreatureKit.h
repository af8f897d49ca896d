#pragma once
// Creatures for the game scenes: templates built from the designers' data (box models with
// their leg motions, health bar and death burst) and the spawner that copies them.
#include "engine/core/Template.h"

struct CreatureTemplate;
class EnemyCreator;

namespace scenes {

// A creature as the template describes it; `drop` is the pick-up each dropped item copies.
engine::Template CreatureFrom(const CreatureTemplate& creature, engine::Template drop);
// The spawner with every friendly and hostile template of config/creatures.json.
EnemyCreator* AddCreatureSpawner(engine::Template drop);

}  // namespace scenes
