#include "items/New_BagManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "player/PlayerIO.h"

void New_BagManager::Start() {
    if (!io) io = engine::FindObjectOfType<PlayerIO>();
}

void New_BagManager::RemoveItem(const std::shared_ptr<BagItem>& bagItem, bool isQuickBar, int count) {
    if (!bagItem) return;
    bagItem->count -= count;
    if (bagItem->count > 0) return;
    std::erase(isQuickBar ? quickBarItems : bagItems, bagItem);
}

std::shared_ptr<ItemInfor> New_BagManager::GetItemInform(const std::string& itemName) const {
    for (const auto& info : itemInforList)
        if (info->itemName == itemName) return info;
    engine::Debug::Log("未找到物品：" + itemName);
    return nullptr;
}

std::shared_ptr<ItemInfor> New_BagManager::IdGetItem(int id) const {
    for (const auto& info : itemInforList)
        if (info->id == id) return info;
    engine::Debug::Log("未找到物品：" + std::to_string(id));
    if (id == 1) return nullptr;  // the fall-back itself is missing
    return IdGetItem(1);
}

void New_BagManager::UseInfiniteBlock(int id) {
    useInfiniteBlock = true;
    handCube = true;
    if (io) io->SetHotbarBlock(id);
}
