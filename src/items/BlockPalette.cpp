#include "items/BlockPalette.h"

#include "items/New_BagManager.h"
#include "player/PlayerIO.h"
#include "world/BlockId.h"

std::vector<int> BlockPalette::PlaceableBlocks() {
    std::vector<int> ids;
    for (int id = 1; id <= 28; ++id)
        if (id != static_cast<int>(BlockId::Bedrock)) ids.push_back(id);
    for (int id = 129; id <= 136; ++id) ids.push_back(id);
    return ids;
}

void BlockPalette::Choose(int id) {
    if (New_BagManager::instance) New_BagManager::instance->UseInfiniteBlock(id);
    if (io) io->CloseInventory();
}
