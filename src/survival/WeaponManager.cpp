/*
 * Swings the held model in response to a press. Update gates the press, StartAttack marks the
 * attack and plays sound and effect, and the AttackAnimation routine moves the model frame by
 * frame away from a stored rest pose and back. Equipping must refresh that pose, and ending a
 * swing must clear isAttacking, or Update accepts no further press.
 */
#include "survival/WeaponManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

using engine::Input;

void WeaponManager::Start() {
    audioSource = GetComponent<engine::AudioSource>();
    mainCamera = engine::Camera::main();
    SetWeaponTransform(weaponTransform.get());
    if (swingCurve.length() == 0) swingCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
}

// Call it with the model at rest: the pose read here is what each swing starts from and returns
// to.
void WeaponManager::SetWeaponTransform(engine::Transform* weapon) {
    weaponTransform = weapon;
    if (!weapon) return;
    originalWeaponPosition = weapon->localPosition();
    originalWeaponRotation = weapon->localRotation();
}

void WeaponManager::EquipNewWeapon(const engine::Template& thePre) {
    if (weaponTransform) engine::Destroy(weaponTransform->gameObject());
    weaponTransform = nullptr;
    if (!thePre) return;
    engine::GameObject* model = engine::Instantiate(thePre, transform());
    model->transform()->setLocalRotation(glm::quat(1, 0, 0, 0));
    model->transform()->setLocalPosition(kHandPosition);
    // The swing starts from wherever each new model rests.
    SetWeaponTransform(model->transform());
}

// While a touch is down the mouse is not consulted, and only the first touch counts.
bool WeaponManager::PrimaryPressed() const {
    if (Input::touchCount() > 0) return Input::GetTouch(0).phase == engine::TouchPhase::Began;
    return Input::GetMouseButtonDown(0);
}

void WeaponManager::Update() {
    if (!PrimaryPressed() || isAttacking || engine::Time::time < lastAttackTime + attackCooldown) return;
    StartAttack();
    StartRoutine(AttackAnimation());
}

void WeaponManager::StartAttack() {
    isAttacking = true;
    lastAttackTime = static_cast<float>(engine::Time::time);
    if (audioSource && attackSound) audioSource->PlayOneShot(attackSound);
    if (attackEffect) attackEffect->Play();
}

engine::Routine WeaponManager::AttackAnimation() {
    float elapsed = 0;
    while (elapsed < swingAnimationDuration) {
        elapsed += engine::Time::deltaTime;
        UpdateWeaponAnimation(swingCurve.Evaluate(elapsed / swingAnimationDuration));
        co_await engine::NextFrame();
    }
    ResetWeaponPosition();
    isAttacking = false;
}

void WeaponManager::UpdateWeaponAnimation(float progress) {
    if (!weaponTransform) return;
    float p = progress < 0.5f ? progress : 1 - progress;
    weaponTransform->setLocalRotation(originalWeaponRotation *
                                      glm::angleAxis(glm::radians(p * 2 * swingAngle), glm::vec3(1, 0, 0)));
    weaponTransform->setLocalPosition(originalWeaponPosition + glm::vec3(0, 0, p * 2 * 0.1f));
}

void WeaponManager::ResetWeaponPosition() {
    if (!weaponTransform) return;
    weaponTransform->setLocalPosition(originalWeaponPosition);
    weaponTransform->setLocalRotation(originalWeaponRotation);
}

// The stopped routine never reaches its own reset, so the flag and the pose are restored here.
void WeaponManager::StopAttack() {
    isAttacking = false;
    StopAllRoutines();
    ResetWeaponPosition();
}
