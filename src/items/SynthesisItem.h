#pragma once
// One material of a recipe: a catalogue name and how many are needed.
#include <string>

struct SynthesisItem {
    std::string itemName;
    int count = 0;
};
