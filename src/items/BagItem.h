#pragma once
// An entry of the quick bar or the bag: an item name and a count.
#include <memory>
#include <string>

#include "engine/json/JsonFields.h"

class BagItem : public std::enable_shared_from_this<BagItem> {
public:
    BagItem() = default;
    BagItem(std::string name, int num) : itemName(std::move(name)), count(num) {}
    virtual ~BagItem() = default;

    std::string itemName;
    int count = 0;
    BW_JSON_FIELDS(itemName, count)

    // Plain items cannot be used.
    virtual void Use(bool isQuickBar);
    virtual std::string ShowInfor();
};
