#pragma once
// The 3D side of a game scene: sky and sun, the chunk and particle templates, the player's
// body with its camera and reticules, the world object.
#include <memory>
#include <vector>

#include "engine/core/Template.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

class World;

namespace scenes {

struct PlayerRig {
    engine::GameObject* body = nullptr;
    engine::GameObject* camera = nullptr;
    engine::GameObject* retDel = nullptr;
    engine::GameObject* retAdd = nullptr;
};

struct ChunkMaterials {
    std::shared_ptr<engine::Material> fast, standard, epic;
};

// Day and night skies (index 0 and 1) and the sun; sets the scene's sky, fog and ambient light.
std::vector<std::shared_ptr<engine::Material>> MakeSkies();
engine::Light* MakeSun();
ChunkMaterials MakeChunkMaterials();
engine::Template ChunkTemplate();
engine::Template CrumbsTemplate();
// Texture i is the crumbs of block id i + 1.
std::vector<std::shared_ptr<engine::Texture2D>> CrumbTextures();
// Standing above the middle of a world `width` cells wide and `height` high.
PlayerRig MakePlayer(int width, int height);

}  // namespace scenes
