#pragma once
// A weapon definition: what it adds to the melee tap, how much faster it mines, its hand model.
#include "engine/core/Template.h"
#include "items/ItemInfor.h"

class ItemInfor_Weapon : public ItemInfor {
public:
    float attack = 0;
    float excavateSpeed = 0;     // divides mining times when above 0
    engine::Template weaponPre;  // the model held in the hand; may be empty
};
