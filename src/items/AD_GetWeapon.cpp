/*
 * Offers a weapon pickup to the player through the bag's shared panel, and removes the pickup when
 * its lifetime ends.
 */
#include "items/AD_GetWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "items/New_BagManager.h"

void AD_GetWeapon::Start() { StartRoutine(RemoveLater()); }

engine::Routine AD_GetWeapon::RemoveLater() {
    co_await engine::WaitForSeconds(kLifetime);
    engine::Destroy(gameObject());
}

void AD_GetWeapon::OnTriggerEnter(engine::Collider* other) {
    New_BagManager* bag = New_BagManager::instance.get();
    if (!other || !other->gameObject()->CompareTag("Player") || !bag) return;
    bag->ad_GetWeaponName = weaponName;
    if (bag->ad_GetWeaponBtn) {
        engine::Ref<New_BagManager> owner = bag;
        engine::Ref<engine::GameObject> self = gameObject();
        // The button is shared by all pickups, so earlier listeners are dropped; otherwise one
        // press would also claim weapons touched before.
        bag->ad_GetWeaponBtn->onClick.RemoveAllListeners();
        bag->ad_GetWeaponBtn->onClick.AddListener([owner, self] {
            // The pickup or the bag may be gone by the time of the press, so both are tested then.
            if (owner && self) owner->Ad_GetWeapon(self.get());
        });
    }
    if (bag->ad_GetWeaponPanle) bag->ad_GetWeaponPanle->SetActive(true);
    engine::Time::timeScale = 0;
}
