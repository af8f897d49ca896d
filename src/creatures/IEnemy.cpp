/*
 * Runs a creature from spawn to death. Start places it near the player and gives it a status
 * machine; the Play methods set its animation and speed, and a path routine fills moveList and
 * walks along it at that speed. Update counts the timers down, deals the damage for straying,
 * checks for death and switches the hit colour. AllEnemy holds the enabled creatures and limits
 * spawning. The field distance records the walk: -1 for none, the number of waypoints left while
 * walking, 0 on arrival.
 */
#include "creatures/IEnemy.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "creatures/AStar.h"
#include "creatures/IStatusMachine.h"
#include "creatures/IdleStatus.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Debug.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Slider.h"
#include "items/Pickupable.h"
#include "survival/PlayerInfoExtensions.h"
#include "world/BlockId.h"
#include "world/World.h"

namespace {

// The current world's block, air when there is no world.
int BlockAt(glm::ivec3 c) {
    World* world = World::currentWorld.get();
    return world ? world->GetBlock(c.x, c.y, c.z) : 0;
}

}  // namespace

void IEnemy::CreateEnemy(const engine::Template& enemyTemplate) {
    // The test lets a spawn through at exactly kSpawnWhileAtMost, so the count can reach one more
    // than that.
    if (static_cast<int>(AllEnemy.size()) > kSpawnWhileAtMost || !enemyTemplate) return;
    engine::Instantiate(enemyTemplate);
}

engine::GameObject* IEnemy::FindPlayer() {
    if (!player) player = engine::GameObject::Find("player");
    return player.get();
}

// Without a player this is the origin, and the distance tests below then measure from there.
glm::vec3 IEnemy::PlayerPosition() {
    engine::GameObject* p = FindPlayer();
    return p ? p->transform()->position() : glm::vec3(0);
}

// Takes the first air cell at or above ten below the given one, in at most 20 steps. From y 70
// with solid blocks at 60 to 64, it climbs from 60 and returns 65; if 60 is already air, it
// returns 60.
glm::ivec3 IEnemy::SettleOnGround(glm::ivec3 cell) {
    cell.y -= 10;
    for (int i = 0; i < 20; ++i) {
        if (BlockAt(cell) == 0) break;
        ++cell.y;
    }
    return cell;
}

// Climbs out of solid blocks first, then sinks until a block lies underneath, at most ten cells
// each way. The order matters: sinking first could start inside the ground.
glm::ivec3 IEnemy::StandingCell(glm::ivec3 cell) {
    for (int i = 0; i < 10 && BlockAt(cell) != 0; ++i) ++cell.y;
    for (int i = 0; i < 10 && BlockAt(cell - glm::ivec3(0, 1, 0)) == 0; ++i) --cell.y;
    return cell;
}

void IEnemy::OnDamaged(bool angry) {
    if (angry && friendly) esacpeTimer = 3.0f;
    DamageEffect();
}

void IEnemy::Awake() {
    _slider = gameObject()->GetComponentInChildren<engine::ui::Slider>();
    // Every part of a box model has its own renderer; all of them flash.
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>()) {
        std::shared_ptr<engine::Material> m = r->material();
        if (!m) continue;
        // Holding the shared pointer also keeps the raw pointer used as the key in colors valid.
        materials.push_back(m);
        if (m->HasProperty("_Color")) colors[m.get()] = m->color();
    }
}

void IEnemy::OnEnable() { AllEnemy.push_back(this); }

void IEnemy::OnDisable() { std::erase(AllEnemy, this); }

void IEnemy::Start() { Spawn(); }

void IEnemy::Spawn() {
    engine::GameObject* p = FindPlayer();
    // Found before the first status is entered, so that the Play methods already have an animator
    // to drive.
    anim = gameObject()->GetComponentInChildren<engine::Animator>();
    _statusMachine = gameObject()->AddComponent<IStatusMachine>();
    _statusMachine->ChangeStatus(std::make_shared<IdleStatus>(this));

    // Whole-unit offsets up to 40 away in x and 20 in z; the height stays the player's and is
    // corrected by SettleOnGround.
    glm::vec3 around = (p ? p->transform()->position() : glm::vec3(0)) +
                       glm::vec3(static_cast<float>(engine::Random::Range(-40, 40)), 0,
                                 static_cast<float>(engine::Random::Range(-20, 20)));
    glm::ivec3 cell = SettleOnGround(AStar::GetPosition(around));
    transform()->setPosition(AStar::GetWorldPosition(cell));
    // After a climb the cell below is solid. Air here means the search began in open air with no
    // ground right beneath, or that there is no world, and the creature is removed again.
    const int under = BlockAt(cell - glm::ivec3(0, 1, 0));
    if (under == blocks::Id(BlockId::Air) || under == blocks::Id(BlockId::Dirt)) engine::Destroy(gameObject());
}

void IEnemy::Update() {
    const float dt = engine::Time::deltaTime;
    esacpeTimer -= dt;
    ShowHealth();
    if (debugKeys && engine::Input::GetKeyDown(engine::KeyCode::Q)) PlayerInfoExtensions::OnDamage(*this, 10, true);
    // Straying goes through the same damage call as a hit, so a death from it also ends in Die
    // below.
    if (DistanceToPlayer() > kStrayDistance) PlayerInfoExtensions::OnDamage(*this, maxBlood, true);
    // Checked after both damage calls, so a fatal one takes effect in the same frame.
    if (PlayerInfoExtensions::GetCurrentBlood(*this) <= 0) Die();
    timer -= dt;
    if (timer <= 0)
        ChangeWhite();
    else
        ChangeRed();
}

void IEnemy::ShowHealth() {
    if (!_slider) return;
    _slider->setValue(static_cast<float>(PlayerInfoExtensions::GetCurrentBlood(*this)) / static_cast<float>(maxBlood));
}

void IEnemy::Die() {
    // Health stays at zero until the object is really gone; without this test another call would
    // drop the items again.
    if (gameObject()->destroyRequested()) return;
    ClearStatus();
    if (drop && engine::Settings::GetInt("GameMode", 0) == 0) {
        const glm::vec3 at = transform()->position();
        const glm::quat turn = transform()->rotation();
        for (const DropItem& item : dropList) {
            // One roll decides for the whole entry: a probability of 0.5 with a count of 3 leaves
            // three copies or none.
            if (engine::Random::value() >= item.probability) continue;
            for (int i = 0; i < item.count; ++i) {
                engine::Debug::Log("生成凋落物" + item.itemName);
                engine::GameObject* copy = engine::Instantiate(drop, at, turn);
                if (auto* pickup = copy->GetComponent<Pickupable>()) pickup->itemName = item.itemName;
            }
        }
    }
    if (deathEffect) engine::Instantiate(deathEffect, transform()->position(), glm::quat(1, 0, 0, 0));
    engine::Destroy(gameObject());
}

float IEnemy::DistanceToPlayer() const { return glm::distance(transform()->position(), PlayerPosition()); }

// Distance alone decides; blocks in between do not matter.
bool IEnemy::CanSeePlayer() const { return DistanceToPlayer() < 10; }

bool IEnemy::CanAttack() const { return DistanceToPlayer() <= attackDistance; }

void IEnemy::PlayIdle() {
    if (anim) {
        anim->Play("IDLE");
        anim->speed = 1;
    }
    speed = 0;
}

void IEnemy::PlayWalk() {
    if (anim) {
        anim->Play("WALK");
        anim->speed = 1;
    }
    speed = walkSpeed;
}

void IEnemy::PlayRun() {
    if (anim) {
        anim->Play("RUN");
        // A play shows at the animator's next update, so this still reads the state before it.
        if (anim->GetCurrentAnimatorStateInfo(0).IsName("RUN")) return;
        anim->Play("WALK");
        anim->speed = 2;
    }
    speed = runSpeed;
}

void IEnemy::StartFindPath(glm::vec3 target) {
    // Two walks would both set the position and share moveList, so the old one has to stop first.
    StopAllRoutines();
    _routine = StartRoutine(FindPathRoutine(target));
}

void IEnemy::FindPathTo(glm::vec3 target) { StartRoutine(FindPathRoutine(target)); }

void IEnemy::ClearStatus() {
    moveList.clear();
    distance = -1;
    StopAllRoutines();
    _routine = {};
}

// Plans a walk over several frames and then follows it. The cells are fixed before the first wait,
// so a target that moves later does not change the route.
engine::Routine IEnemy::FindPathRoutine(glm::vec3 target) {
    moveList.clear();
    distance = -1;
    if (glm::distance(transform()->position(), target) > MaxDistance) {
        engine::Debug::Log("距离过大寻路失败");
        if (_statusMachine) _statusMachine->ChangeStatus(std::make_shared<IdleStatus>(this));
        // ChangeStatus may already have begun something new, so this routine must not go on to
        // touch the walk.
        co_return;
    }
    auto cellOf = [](glm::vec3 p) {
        // Ceil less a half gives the middle of the unit span: 2.3 and 3.0 both become 2.5, so a
        // whole coordinate belongs to the span below it.
        return StandingCell(AStar::GetPosition(glm::ceil(p) - glm::vec3(0.5f)));
    };
    const glm::ivec3 start = cellOf(transform()->position()), goal = cellOf(target);
    co_await engine::NextFrame();

    if (auto path = AStar::FindPath(start, goal)) {
        for (glm::ivec3 p : *path) moveList.push_back(AStar::GetWorldPosition(p - glm::ivec3(0, 1, 0)));
        co_await engine::NextFrame();
    } else {
        co_await engine::NextFrame();
        co_await engine::NextFrame();
    }
    // No path: the status starts over from here (its exit stops this routine after this step).
    if (moveList.empty() && _statusMachine) _statusMachine->ChangeStatus(_statusMachine->currentStatus);
    // Already in the goal cell: arrival is reported without a step.
    if (start == goal) {
        distance = 0;
        co_return;
    }
    co_await MoveFollowPath();
}

// Takes each leg in equal time whatever its length, since t runs from 0 to 1 per waypoint: at
// speed 2 a leg lasts about half a second. With three waypoints distance goes 3, 2, 1, then 0.
engine::Routine IEnemy::MoveFollowPath() {
    for (std::size_t i = 0; i < moveList.size(); ++i) {
        const glm::vec3 pos = moveList[i];
        distance = static_cast<int>(moveList.size() - i);
        transform()->LookAt(pos);
        // Keeps only the turn about the vertical axis, so that a climb or a drop does not tilt the
        // body.
        transform()->setRotation(glm::angleAxis(glm::radians(transform()->eulerAngles().y), glm::vec3(0, 1, 0)));
        const glm::vec3 from = transform()->position();
        float t = 0;
        for (;;) {
            // The speed is read anew each frame, so a Play call changes a walk under way; at speed
            // 0 the creature stays put until the routine is stopped.
            t += engine::Time::deltaTime * speed;
            transform()->setPosition(glm::mix(from, pos, std::clamp(t, 0.0f, 1.0f)));
            co_await engine::NextFrame();
            if (t > 1) break;
        }
        transform()->setPosition(pos);
        co_await engine::NextFrame();
    }
    distance = 0;
    moveList.clear();
}

void IEnemy::DamageEffect() { timer = 0.1f; }

void IEnemy::ChangeRed() {
    // Update calls this every frame of the flash; the flag limits the material writes to the
    // change itself.
    if (isRed) return;
    isRed = true;
    for (auto& m : materials)
        if (m->HasProperty("_Color")) m->setColor(engine::Color(1, 0, 0, 1));
}

void IEnemy::ChangeWhite() {
    if (!isRed) return;
    isRed = false;
    // Materials without a colour property were never entered in colors and are passed over.
    for (auto& m : materials)
        if (auto it = colors.find(m.get()); it != colors.end()) m->setColor(it->second);
}
