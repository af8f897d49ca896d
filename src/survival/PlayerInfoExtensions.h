#pragma once
// Every change of health, for the player and for creatures alike.
#include "survival/PlayerInfo.h"

struct PlayerInfoExtensions {
    static constexpr int DEAD = -99999;

    static int GetBlood(const PlayerInfo& info) { return info.blood(); }
    static int GetAttack(const PlayerInfo& info) { return info.attack(); }
    static int GetDefense(const PlayerInfo& info) { return info.defense(); }
    // Initialises a fresh target (0) to full health; reports the dead marker as 0.
    static int GetCurrentBlood(PlayerInfo& info);
    // Full heal, and the only way back from the dead marker.
    static void OnResetBlood(PlayerInfo& info);
    // Sets current health as given (a loaded game, the food clamp). Named as the game names it.
    static void SetBool(PlayerInfo& info, int value);
    // Positive damage hurts (at least 1 after defence), negative damage heals (no bound). Nobody
    // is hurt in creative mode; a dead target stays dead.
    static void OnDamage(PlayerInfo& info, int damage, bool angry = true);
};
