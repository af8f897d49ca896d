#include "items/CarryPutDown.h"

#include "engine/platform/Debug.h"
#include "items/New_BagManager.h"
#include "player/PlayerIO.h"

void CarryPutDown::OnClick() {
    New_BagManager* bag = New_BagManager::instance.get();
    if (!bag || !bag->handCube) return;
    engine::Debug::Log("放置");
    if (io) io->PlaceBlock(bag->useInfiniteBlock ? 2 : 1, 0, 0);
}
