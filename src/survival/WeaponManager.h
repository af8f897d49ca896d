#pragma once
// The weapon in the player's hand: shows the equipped weapon's model at the lower right of
// the view, and a press of the primary pointer (after the cool-down) plays the attack sound and
// effect and swings the model. Damage is the player manager's; blocks are the block interaction's.
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

class WeaponManager : public engine::Component {
public:
    static inline engine::Ref<WeaponManager> instance;
    static constexpr glm::vec3 kHandPosition{0.9660034f, -0.5500031f, 0.9690018f};

    engine::Ref<engine::Transform> weaponTransform;
    float attackRange = 5;
    float attackDamage = 10;
    float attackCooldown = 0.5f;
    float swingAnimationDuration = 0.3f;
    float swingAngle = 45;
    engine::AnimationCurve swingCurve;
    engine::Ref<engine::ParticleSystem> attackEffect;
    std::shared_ptr<engine::AudioClip> attackSound;
    bool isAttacking = false;
    float lastAttackTime = 0;
    glm::vec3 originalWeaponPosition{0};
    glm::quat originalWeaponRotation{1, 0, 0, 0};
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Camera> mainCamera;

    void Awake() override { instance = this; }
    void Start() override;
    void Update() override;

    // Replaces the model in the hand; an empty template empties the hand.
    void EquipNewWeapon(const engine::Template& thePre);
    void SetWeaponTransform(engine::Transform* weapon);
    void StartAttack();
    void StopAttack();
    engine::Routine AttackAnimation();
    void UpdateWeaponAnimation(float progress);
    void ResetWeaponPosition();

private:
    bool PrimaryPressed() const;
};
