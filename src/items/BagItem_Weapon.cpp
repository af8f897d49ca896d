/*
 * Equips a weapon from the bag or quick bar and describes its attack and digging speed. Use takes
 * one piece, shows its icon, swaps it into the player's weapon slot and returns the old one to the
 * bag. The held model is then changed and the attributes are refreshed.
 */
#include "items/BagItem_Weapon.h"

#include "items/ItemInfor_Weapon.h"
#include "items/ItemText.h"
#include "items/New_BagManager.h"
#include "survival/New_PlayerManager.h"
#include "survival/WeaponManager.h"
#include "ui/LocalizationManager.h"

void BagItem_Weapon::Use(bool isQuickBar) {
    New_BagManager* bag = New_BagManager::instance.get();
    New_PlayerManager* player = New_PlayerManager::instance.get();
    if (!bag || !player) return;
    auto info = std::dynamic_pointer_cast<ItemInfor_Weapon>(bag->GetItemInform(itemName));
    if (!info) return;
    // Taken only after the data is known to be a weapon's, so a failed lookup costs no item. The
    // entry must be owned by a shared_ptr for shared_from_this to work.
    std::shared_ptr<BagItem> piece = bag->TakeOne(shared_from_this(), isQuickBar);
    if (bag->weaponImg) {
        bag->weaponImg->color = engine::Color::white();
        bag->weaponImg->sprite = info->itemSprite;
    }
    std::shared_ptr<BagItem> old = std::exchange(player->weapon, piece);
    if (old) bag->AddOrDrop(old);
    // Without a prefab or a manager only the model stays unchanged; the weapon slot is already
    // filled.
    if (info->weaponPre && WeaponManager::instance) WeaponManager::instance->EquipNewWeapon(info->weaponPre);
    bag->UpdatePlayerAttribute();
}

std::string BagItem_Weapon::ShowInfor() {
    auto* bag = New_BagManager::instance.get();
    auto info = bag ? std::dynamic_pointer_cast<ItemInfor_Weapon>(bag->GetItemInform(itemName)) : nullptr;
    if (!info) return BagItem::ShowInfor();
    return BagItem::ShowInfor() + "\n<color=#4AA3DB>" + FormatText(Localize("info.attack"), {ShortNumber(info->attack)}) + "\n" +
           FormatText(Localize("info.digSpeed"), {ShortNumber(info->excavateSpeed)}) + "</color>";
}
