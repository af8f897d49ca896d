#pragma once
// An armour definition: where it is worn and the defence it shows.
#include "items/ArmorType.h"
#include "items/ItemInfor.h"

class ItemInfor_Armor : public ItemInfor {
public:
    ArmorType armorType = ArmorType::Head;
    float defense = 0;
};
