/*
 * Copies changes in the slots' block ids to their pictures, loading icons through a cache.
 */
#include "scenes/HotbarIcons.h"

#include <map>

#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "player/PlayerIO.h"

std::shared_ptr<engine::Sprite> BlockIcon(int id) {
    static std::map<int, std::shared_ptr<engine::Sprite>> cache;
    if (id <= 0) return nullptr;
    // Whatever Load returns is kept, even an empty pointer, so an id is loaded only once.
    auto [it, fresh] = cache.try_emplace(id);
    if (fresh) it->second = engine::Sprite::Load("textures/icons/block_" + std::to_string(id));
    return it->second;
}

void HotbarIcons::Update() {
    if (!io) return;
    for (size_t i = 0; i < shown_.size(); ++i) {
        int id = io->hotbarBlocks[i];
        auto& image = io->hotbarBlockSprites[i];
        // A slot without an image stays unrecorded and is filled once it has one.
        if (!image || shown_[i] == id) continue;
        shown_[i] = id;
        image->sprite = BlockIcon(id);
        image->color = id == 0 ? engine::Color{1, 1, 1, 0} : engine::Color::white();
    }
}
