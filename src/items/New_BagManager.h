#pragma once
// What the player carries: the quick bar, the bag and the item in hand, plus the item
// catalogue. This holds the part the block game needs: the hand, the creative palette,
// taking placed blocks from the hand and the catalogue look-ups.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "items/BagItem.h"
#include "items/ItemInfor.h"

class PlayerIO;

class New_BagManager : public engine::Component {
public:
    static inline engine::Ref<New_BagManager> instance;

    std::vector<std::shared_ptr<BagItem>> quickBarItems;
    std::vector<std::shared_ptr<BagItem>> bagItems;
    int maxQuickBarNum = 8;
    int maxBagNum = 20;
    std::shared_ptr<BagItem> selectItem;
    bool handCube = false;
    bool useInfiniteBlock = false;
    std::vector<std::shared_ptr<ItemInfor>> itemInforList;
    engine::Ref<PlayerIO> io;

    void Awake() override { instance = this; }
    void Start() override;

    // Takes `count` from an entry; at 0 or less it leaves its list.
    void RemoveItem(const std::shared_ptr<BagItem>& bagItem, bool isQuickBar, int count = 1);
    // The first definition with this name; nothing (and a log line) when none.
    std::shared_ptr<ItemInfor> GetItemInform(const std::string& itemName) const;
    // The first definition with this id; the one with id 1 when none.
    std::shared_ptr<ItemInfor> IdGetItem(int id) const;
    // A block from the creative palette goes into the hand and is never used up.
    void UseInfiniteBlock(int id);
};
