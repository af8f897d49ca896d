#pragma once
// Keeps the quick bar's slot pictures in step with the block ids of its slots.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

class PlayerIO;

class HotbarIcons : public engine::Component {
public:
    engine::Ref<PlayerIO> io;
    void Update() override;

private:
    std::array<int, 9> shown_{-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The picture of a block id (an empty pointer for air or an id without one).
std::shared_ptr<engine::Sprite> BlockIcon(int id);
