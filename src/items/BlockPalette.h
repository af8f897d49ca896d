#pragma once
// The creative block inventory: one button per placeable block; a choice puts the block in
// hand from the creative palette and closes the panel.
#include <vector>

#include "engine/core/Component.h"

class PlayerIO;

class BlockPalette : public engine::Component {
public:
    // Every id a player may place, in id order.
    static std::vector<int> PlaceableBlocks();

    engine::Ref<PlayerIO> io;
    void Choose(int id);
};
