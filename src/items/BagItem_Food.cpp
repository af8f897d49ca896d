/*
 * Eats one unit of food and describes its effects. Use adds satiety, applies the health change as
 * damage, caps both values and only then removes the unit from its list. The item's data comes
 * from the bag by name, and without it nothing is eaten.
 */
#include "items/BagItem_Food.h"

#include "engine/platform/Debug.h"
#include "items/ItemInfor_Food.h"
#include "items/ItemText.h"
#include "items/New_BagManager.h"
#include "survival/New_PlayerManager.h"
#include "survival/PlayerInfoExtensions.h"
#include "ui/LocalizationManager.h"
#include "ui/SoundManager.h"

void BagItem_Food::Use(bool isQuickBar) {
    engine::Debug::Log("使用食物" + itemName);
    New_BagManager* bag = New_BagManager::instance.get();
    New_PlayerManager* player = New_PlayerManager::instance.get();
    if (!bag || !player) return;
    auto info = std::dynamic_pointer_cast<ItemInfor_Food>(bag->GetItemInform(itemName));
    if (!info) return;
    auto self = shared_from_this();  // the entry may leave its list below
    player->curSatiety += info->satiety;
    if (SoundManager::SOUND_MANAGER) SoundManager::SOUND_MANAGER->PlayAudio("eat");
    // Healing is passed as negative damage: health 5 becomes -5, while harmful food with -3
    // becomes 3. The cast drops any fraction.
    PlayerInfoExtensions::OnDamage(*player, -static_cast<int>(info->health));
    // Capped after the addition: satiety 90 plus 20 with a maximum of 100 ends at 100, and the
    // excess is lost.
    if (player->curSatiety > player->maxSatiety) player->curSatiety = player->maxSatiety;
    // The healing above may overshoot, so blood is brought back to the player's _blood.
    if (PlayerInfoExtensions::GetCurrentBlood(*player) > player->_blood) PlayerInfoExtensions::SetBool(*player, player->_blood);
    bag->RemoveItem(self, isQuickBar, 1);
    if (bag->itemInfor_obj) bag->itemInfor_obj->SetActive(false);
}

std::string BagItem_Food::ShowInfor() {
    auto* bag = New_BagManager::instance.get();
    auto info = bag ? std::dynamic_pointer_cast<ItemInfor_Food>(bag->GetItemInform(itemName)) : nullptr;
    if (!info) return BagItem::ShowInfor();
    // Harmful food shows its minus sign; the rest a plus.
    std::string health = (info->health >= 0 ? "+" : "") + ShortNumber(info->health);
    return BagItem::ShowInfor() + "\n<color=#4AA3DB>" + FormatText(Localize("info.satiety"), {ShortNumber(info->satiety)}) +
           "\n" + FormatText(Localize("info.health"), {health}) + "</color>";
}
