/*
 * Checks the health every frame once the world is ready, and keeps the panel it makes in
 * playerObject, which blocks another while set.
 */
#include "ui/ShowPlayerInfo.h"

#include "engine/core/GameObject.h"
#include "survival/New_PlayerManager.h"
#include "survival/PlayerInfoExtensions.h"

void ShowPlayerInfo::Start() {
    if (!player) player = engine::FindObjectOfType<New_PlayerManager>();
}

void ShowPlayerInfo::Update() {
    if (!player || playerObject || !panel || !WorldReady()) return;
    if (PlayerInfoExtensions::GetCurrentBlood(*player) > 0) return;
    playerObject = engine::Instantiate(panel, parent);
}
