#pragma once
// One item definition of the catalogue: its name (the key), kind, id and picture.
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "items/ItemType.h"

class ItemInfor {
public:
    virtual ~ItemInfor() = default;
    std::string itemName;
    ItemType itemType = ItemType::Block;
    int id = 0;  // for blocks, the block id
    std::shared_ptr<engine::Sprite> itemSprite;
};
