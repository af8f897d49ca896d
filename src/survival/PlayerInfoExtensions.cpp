/*
 * Changes health through a single stored number; a killing blow writes DEAD rather than 0, because
 * a stored 0 would be refilled on the next read.
 */
#include "survival/PlayerInfoExtensions.h"

#include "engine/settings/Settings.h"

int PlayerInfoExtensions::GetCurrentBlood(PlayerInfo& info) {
    if (info.currentBlood() == 0) info.setCurrentBlood(info.blood());
    return info.currentBlood() == DEAD ? 0 : info.currentBlood();
}

void PlayerInfoExtensions::OnResetBlood(PlayerInfo& info) { info.setCurrentBlood(info.blood()); }

void PlayerInfoExtensions::SetBool(PlayerInfo& info, int value) { info.setCurrentBlood(value); }

void PlayerInfoExtensions::OnDamage(PlayerInfo& info, int damage, bool angry) {
    if (engine::Settings::GetInt("GameMode", 0) == 1) return;
    if (GetCurrentBlood(info) == 0) {
        info.setCurrentBlood(DEAD);
    } else {
        // With defence 3, a hit of 10 costs 7, a hit of 2 still costs 1, and -5 skips defence and
        // adds 5.
        if (damage >= 0) damage = damage - info.defense() <= 0 ? 1 : damage - info.defense();
        int next = info.currentBlood() - damage;
        info.setCurrentBlood(next <= 0 ? DEAD : next);
    }
    info.OnDamaged(angry);
}
