/*
 * Wears armour from the bag or quick bar and describes its defense. Use looks up the item's data,
 * takes one piece out, puts it in the body or head slot, and hands the replaced piece back to the
 * bag. Player attributes are refreshed last, once the slot holds the new piece.
 */
#include "items/BagItem_Armor.h"

#include "engine/platform/Debug.h"
#include "items/ItemInfor_Armor.h"
#include "items/ItemText.h"
#include "items/New_BagManager.h"
#include "survival/New_PlayerManager.h"
#include "ui/LocalizationManager.h"

void BagItem_Armor::Use(bool isQuickBar) {
    New_BagManager* bag = New_BagManager::instance.get();
    New_PlayerManager* player = New_PlayerManager::instance.get();
    if (!bag || !player) return;
    auto info = std::dynamic_pointer_cast<ItemInfor_Armor>(bag->GetItemInform(itemName));
    // An unknown name or data of another kind ends here, before a piece has been taken.
    if (!info) return;
    std::shared_ptr<BagItem> piece = bag->TakeOne(shared_from_this(), isQuickBar);
    const bool body = info->armorType == ArmorType::Body;
    engine::Debug::Log((body ? "装备身体护甲" : "装备头部护甲") + itemName);
    engine::ui::Image* image = (body ? bag->armorBodyImg : bag->armorHeadImg).get();
    if (image) {
        image->color = engine::Color::white();
        image->sprite = info->itemSprite;
    }
    // The exchange fills the slot and yields the former piece in one step; it is null when nothing
    // was worn.
    std::shared_ptr<BagItem> old = std::exchange(body ? player->Armor_body : player->Armor_head, piece);
    if (old) bag->AddOrDrop(old);
    bag->UpdatePlayerAttribute();
}

std::string BagItem_Armor::ShowInfor() {
    auto* bag = New_BagManager::instance.get();
    auto info = bag ? std::dynamic_pointer_cast<ItemInfor_Armor>(bag->GetItemInform(itemName)) : nullptr;
    if (!info) return BagItem::ShowInfor();
    return BagItem::ShowInfor() + "\n<color=#4AA3DB>" + FormatText(Localize("info.defense"), {ShortNumber(info->defense)}) +
           "</color>";
}
