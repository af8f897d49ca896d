#pragma once
// One thing a creature may leave when it dies: `count` copies of the item, with the chance
// `probability` (0 never; above 1 always).
#include <string>

struct DropItem {
    std::string itemName;
    float probability = 0;
    int count = 0;
};
