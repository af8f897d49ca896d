#include "items/CarryPickUp.h"

#include "player/PlayerIO.h"
#include "survival/Melee.h"
#include "survival/New_PlayerManager.h"
#include "survival/PlayerInfoExtensions.h"

namespace Carry::Scripts {

void CarryPickUp::OnClick() {
    if (io) io->PlaceBlock(0, 0, 0);
    // The button strikes with twice the base attack; the weapon adds nothing here.
    if (New_PlayerManager* player = New_PlayerManager::instance.get())
        StrikeCreatures(*player->transform(), player->_attack + PlayerInfoExtensions::GetAttack(*player));
}

}  // namespace Carry::Scripts
