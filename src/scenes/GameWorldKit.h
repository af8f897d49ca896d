#pragma once
// The 3D side of a game scene: sky and sun, the chunk and particle templates, the player's
// body with its camera and reticules, the world object.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "world/ChunkColors.h"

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

// A box of `size` around the origin, faces outwards, with a 0..1 uv square on each face.
std::shared_ptr<engine::Mesh> BoxMesh(glm::vec3 size);
// A sky gradient material from a texture, with its horizon colour, star amount and sun size.
std::shared_ptr<engine::Material> SkyMaterial(const std::string& texture, engine::Color horizon, float stars, float sunSize);
// Day and night skies (index 0 and 1); sets the scene's sky and fog.
std::vector<std::shared_ptr<engine::Material>> MakeSkies();
engine::Light* MakeSun();
ChunkMaterials MakeChunkMaterials();
// Lighter tops, darker bottoms and sides, so that block edges read.
ChunkColors DefaultFaceColors();
engine::Template ChunkTemplate();
engine::Template CrumbsTemplate();
// The crumbs of block id `id`, loaded anew.
std::shared_ptr<engine::Texture2D> CrumbTexture(int id);
// Texture i is the crumbs of block id i + 1.
std::vector<std::shared_ptr<engine::Texture2D>> CrumbTextures();
// Standing above the middle of a world `width` cells wide and `height` high.
PlayerRig MakePlayer(int width, int height);

}  // namespace scenes
