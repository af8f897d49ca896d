#pragma once
// A food entry: using it eats one.
#include "items/BagItem.h"

class BagItem_Food : public BagItem {
public:
    using BagItem::BagItem;
    void Use(bool isQuickBar) override;
    std::string ShowInfor() override;
};
