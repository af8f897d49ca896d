#pragma once
// A creature: an animal that roams and flees when hurt, or a monster that chases the player and
// strikes. It places itself on the ground near the player when it starts, is driven by a status
// machine, walks grid paths, holds its vitals, flashes red when hit and, dead, scatters its drops.
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "creatures/DropItem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/render/Color.h"
#include "survival/PlayerInfo.h"

namespace engine {
class Animator;
class GameObject;
class Material;
namespace ui {
class Slider;
}
}  // namespace engine

class IStatusMachine;

class IEnemy : public engine::Component, public PlayerInfo {
public:
    // The farthest target a path search accepts.
    static constexpr float MaxDistance = 20;
    // A creature this far from the player loses its full health every frame.
    static constexpr float kStrayDistance = 60;
    // Creatures alive at once: a new one is made while at most this many live.
    static constexpr int kSpawnWhileAtMost = 10;

    // The player's object, found by name on first need.
    static inline engine::Ref<engine::GameObject> player;
    // The live creatures, in the order they were enabled.
    static inline std::vector<IEnemy*> AllEnemy;
    // Q hurts every creature by 10 only when the program was started with --debug-keys.
    static inline bool debugKeys = false;

    float speed = 1;  // waypoints per second
    float walkSpeed = 1;
    float runSpeed = 2;
    bool friendly = false;
    engine::Template drop;  // the pick-up copied for each dropped item; empty: no drops
    std::vector<DropItem> dropList;
    float esacpeTimer = 0;
    engine::Ref<engine::Animator> anim;
    engine::Ref<IStatusMachine> _statusMachine;
    engine::Ref<engine::ui::Slider> _slider;
    std::vector<glm::vec3> moveList;
    int distance = -1;  // -1 no walk, n > 0 waypoints left, 0 the walk reached its end
    engine::RoutineHandle _routine;
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::map<const engine::Material*, engine::Color> colors;
    int maxBlood = 100;
    int attacks = 0;
    int defence = 0;
    float attackDistance = 1.5f;
    int _currentBlood = 0;
    float timer = 0;  // seconds of red flash left
    bool isRed = true;

    // Copies the template at its own place when at most ten creatures live.
    static void CreateEnemy(const engine::Template& enemyTemplate);

    int blood() const override { return maxBlood; }
    int attack() const override { return attacks; }
    int defense() const override { return defence; }
    int currentBlood() const override { return _currentBlood; }
    void setCurrentBlood(int value) override { _currentBlood = value; }
    void OnDamaged(bool angry) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void PlayIdle();
    void PlayWalk();
    void PlayRun();
    // Stops every routine of the creature, then searches and walks towards the target.
    void StartFindPath(glm::vec3 target);
    // The search-and-walk routine, started next to whatever else runs.
    void FindPathTo(glm::vec3 target);
    engine::Routine MoveFollowPath();
    bool CanSeePlayer() const;
    bool CanAttack() const;
    void ClearStatus();
    // Starts a red flash of a tenth of a second, or extends one.
    void DamageEffect();
    void ChangeRed();
    void ChangeWhite();

    // The cell `y - 10` up to `y + 9` of the first air block, or `y + 10` when all are solid.
    static glm::ivec3 SettleOnGround(glm::ivec3 cell);
    // The air cell on the ground nearest to `cell` in its column, up out of solid blocks or down
    // through air: where a body there stands, not a cave under it or the ground under a canopy.
    static glm::ivec3 StandingCell(glm::ivec3 cell);
    // The player's object, looked up by name when the remembered one is gone.
    static engine::GameObject* FindPlayer();
    // The player's position, or the origin when there is no player.
    static glm::vec3 PlayerPosition();
    // Shown where the creature dies (a sound and a burst); empty: nothing.
    engine::Template deathEffect;

private:
    engine::Routine FindPathRoutine(glm::vec3 target);
    void Spawn();
    void Die();
    void ShowHealth();
    float DistanceToPlayer() const;
};
