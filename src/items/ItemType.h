#pragma once
// The kinds of items.

enum class ItemType { Block = 0, Weapon = 1, Armor = 2, Food = 3, Material = 4 };
