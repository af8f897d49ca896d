/*
 * Runs a dropped item from creation to pickup or expiry. When the player enters its trigger, Hold
 * switches off its physics, and each stay event then pulls it closer until it can be handed to the
 * bag manager. Leaving the trigger gives it back to physics. It is destroyed either when the bag
 * accepts it or when the lifetime routine started in Start runs out.
 */
#include "items/Pickupable.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"
#include "items/New_BagManager.h"
#include "ui/SoundManager.h"

namespace {
bool IsPlayer(engine::Collider* other) { return other && other->gameObject()->CompareTag("Player"); }
}  // namespace

// Found on creation: the player's trigger may be entered in the fixed steps before the first frame.
void Pickupable::Awake() {
    if (transform()->childCount() > 0) childCollider = transform()->GetChild(0)->gameObject()->GetComponent<engine::BoxCollider>();
    rb = GetComponent<engine::Rigidbody>();
}

void Pickupable::Start() {
    StartRoutine(RemoveLater());
    New_BagManager* bag = New_BagManager::instance.get();
    auto info = bag ? bag->GetItemInform(itemName) : nullptr;
    // Without catalogue information or a picture, the sprite set beforehand stays.
    if (sprite && info && info->itemSprite) sprite->sprite = info->itemSprite;
}

engine::Routine Pickupable::RemoveLater() {
    co_await engine::WaitForSeconds(kLifetime);
    engine::Destroy(gameObject());
}

void Pickupable::Update() {
    // 30 degrees a second, a full turn in 12 seconds. Multiplying on the left turns it about the
    // world's vertical axis, even if the item is tilted.
    glm::quat turn = glm::angleAxis(glm::radians(30 * engine::Time::deltaTime), glm::vec3(0, 1, 0));
    transform()->setRotation(turn * transform()->rotation());
}

// While held, the item is kinematic and its child collider is off, so the pull can set the
// position without physics working against it.
void Pickupable::Hold(bool held) {
    if (childCollider) childCollider->setEnabled(!held);
    if (rb) rb->isKinematic = held;
}

void Pickupable::OnTriggerEnter(engine::Collider* other) {
    if (IsPlayer(other)) Hold(true);
}

void Pickupable::OnTriggerExit(engine::Collider* other) {
    if (IsPlayer(other)) Hold(false);
}

void Pickupable::OnTriggerStay(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    glm::vec3 target = other->transform()->position();
    glm::vec3 here = transform()->position();
    float distance = glm::distance(here, target);
    if (distance >= kTakeDistance) {
        // At 0.02 s a step is 0.16 units. The cap stops it overshooting the player, and the
        // division is sound because distance is at least kTakeDistance here.
        float step = std::min(distance, kPullSpeed * engine::Time::deltaTime);
        transform()->setPosition(here + (target - here) / distance * step);
        return;
    }
    engine::Debug::Log("Picked up " + itemName);
    New_BagManager* bag = New_BagManager::instance.get();
    // If the bag refuses the item it stays in the world, and the next stay event tries again.
    if (!bag || !bag->AddItem(bag->CreatBagItem(itemName, 1))) return;
    if (SoundManager::SOUND_MANAGER) SoundManager::SOUND_MANAGER->PlayAudio("pickup", 0.4f);
    engine::Destroy(gameObject());
}
