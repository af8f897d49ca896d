#pragma once
// A food definition: satiety gained and health gained (negative for harmful food).
#include "items/ItemInfor.h"

class ItemInfor_Food : public ItemInfor {
public:
    float satiety = 0;
    float health = 0;
};
