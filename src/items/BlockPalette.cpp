/*
 * Lists the blocks that can be placed and hands a chosen one to the bag, then closes the
 * inventory.
 */
#include "items/BlockPalette.h"

#include "items/New_BagManager.h"
#include "player/PlayerIO.h"
#include "world/BlockFacts.h"

std::vector<int> BlockPalette::PlaceableBlocks() {
    std::vector<int> ids;
    // The counter is an int because a uint8_t would wrap before 256 and loop forever.
    for (int id = 0; id < 256; ++id)
        if (blocks::Facts(static_cast<uint8_t>(id)).placeable) ids.push_back(id);
    return ids;
}

void BlockPalette::Choose(int id) {
    if (New_BagManager::instance) New_BagManager::instance->UseInfiniteBlock(id);
    if (io) io->CloseInventory();
}
