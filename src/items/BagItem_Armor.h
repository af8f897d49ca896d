#pragma once
// An armour entry: using it wears one piece in its slot (the replaced piece goes back).
#include "items/BagItem.h"

class BagItem_Armor : public BagItem {
public:
    using BagItem::BagItem;
    void Use(bool isQuickBar) override;
    std::string ShowInfor() override;
};
