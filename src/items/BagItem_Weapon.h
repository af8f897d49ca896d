#pragma once
// A weapon entry: using it equips it (the replaced weapon goes back to the bag).
#include "items/BagItem.h"

class BagItem_Weapon : public BagItem {
public:
    using BagItem::BagItem;
    void Use(bool isQuickBar) override;
    std::string ShowInfor() override;
};
