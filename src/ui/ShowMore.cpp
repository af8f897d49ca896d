/*
 * Connects the button on its own object to the player's OnBlocksClick, searching for the player at
 * start if none was set.
 */
#include "ui/ShowMore.h"

#include "engine/core/GameObject.h"
#include "player/PlayerIO.h"

void ShowMore::Start() {
    if (!player) player = engine::FindObjectOfType<PlayerIO>();
    btn = GetComponent<engine::ui::Button>();
    if (btn) btn->onClick.AddListener([this] { OnClick(); });
}

void ShowMore::OnClick() {
    if (player) player->OnBlocksClick();
}
