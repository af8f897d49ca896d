#pragma once
// One recipe: the result (its catalogue name and type) and the materials in display order.
#include <string>
#include <vector>

#include "items/ItemType.h"
#include "items/SynthesisItem.h"

struct SynthesisRecipe {
    std::string recipeName;
    ItemType itemType = ItemType::Weapon;
    std::vector<SynthesisItem> needItem;
};
