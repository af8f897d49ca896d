/*
 * Builds the three-dimensional pieces of a game scene: meshes, materials, sky, light, templates
 * and the player's rig. The functions mostly stand alone and return what they made for the caller
 * to connect, but MakeSkies and MakeSun also write to the shared RenderSettings, with MakeSkies
 * resetting it first. Textures are set up right after loading, before a material or list is handed
 * out. The templates keep a factory function, so the chunk and crumb objects are built when a copy
 * is wanted.
 */
#include "scenes/GameWorldKit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/AmbientOcclusion.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MotionBlur.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "player/AddReticule.h"
#include "world/BlockFacts.h"
#include "world/Chunk.h"

namespace scenes {

using namespace engine;

std::shared_ptr<Mesh> BoxMesh(glm::vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Faces do not share corners, which gives 24 vertices in all; that keeps the normals flat and
    // lets each face have its own uv square. For size (2, 4, 6), h is (1, 2, 3), and the top
    // face's first corner is (-1, 1, 1) * h = (-1, 2, 3).
    for (const glm::vec3& normal : n) {
        // u must not be parallel to the normal, or the cross product would be zero and the face
        // would collapse. Taking v as normal x u also fixes the winding, so that the triangles
        // face outwards.
        glm::vec3 u = std::abs(normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(normal, u);
        int base = static_cast<int>(mesh->vertices.size());
        for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            mesh->vertices.push_back((normal + u * c.x + v * c.y) * h);
            mesh->uv.push_back((c + 1.0f) * 0.5f);
        }
        // `base` shifts the pattern to this face's own corners: the second face starts at 4 and
        // adds 4, 5, 6 and 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) mesh->triangles.push_back(base + i);
    }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Material> SkyMaterial(const std::string& texture, Color horizon, float stars, float sunSize) {
    auto m = Material::Create(ShaderKind::Skybox, Texture2D::Load(texture));
    // Clamping stops the gradient's top and bottom rows from blending into each other. The test
    // allows for a texture that did not load.
    if (auto tex = m->mainTexture()) tex->wrapMode = TextureWrapMode::Clamp;
    m->SetColor("_HorizonColor", horizon);
    m->SetFloat("_Stars", stars);
    m->SetFloat("_SunSize", sunSize);
    return m;
}

ChunkColors DefaultFaceColors() {
    // The six directions all differ in brightness, from 1.0 for up through 0.9, 0.8, 0.7 and 0.6
    // to 0.5 for down, so two faces that meet at an edge never look the same.
    ChunkColors c;
    c.up = {1.0f, 1.0f, 1.0f, 1};
    c.down = {0.5f, 0.5f, 0.5f, 1};
    c.right = {0.8f, 0.8f, 0.8f, 1};
    c.left = {0.7f, 0.7f, 0.7f, 1};
    c.front = {0.9f, 0.9f, 0.9f, 1};
    c.back = {0.6f, 0.6f, 0.6f, 1};
    c.shade = {0.25f, 0.25f, 0.25f, 0};
    return c;
}

std::vector<std::shared_ptr<Material>> MakeSkies() {
    // The reset goes first, as it would otherwise undo the fog and sky set below.
    RenderSettings::Reset();
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    // By the usual squared-exponential formula, a surface 100 units away keeps exp(-(0.012 *
    // 100)^2), about 24 percent of its own colour.
    RenderSettings::fogDensity = 0.012f;
    auto day = SkyMaterial("textures/sky_day", {0.74f, 0.86f, 1.0f, 1}, 0, 0.05f);
    auto night = SkyMaterial("textures/sky_night", {0.08f, 0.12f, 0.23f, 1}, 1, 0);
    RenderSettings::skybox = day;
    return {day, night};
}

Light* MakeSun() {
    auto* obj = GameObject::Create("Sun");
    obj->transform()->setEulerAngles({50, -30, 0});
    Light* sun = obj->AddComponent<Light>([](Light& l) { l.shadowStrength = 1; });
    RenderSettings::sun = sun;
    return sun;
}

ChunkMaterials MakeChunkMaterials() {
    auto atlas = Texture2D::Load("textures/atlas");
    if (atlas) {
        // Point sampling keeps the block pixels sharp and avoids blending neighbouring tiles of
        // the atlas. The three materials share this one texture.
        atlas->filterMode = FilterMode::Point;
        atlas->wrapMode = TextureWrapMode::Clamp;
    }
    return {Material::Create(ShaderKind::ChunkFast, atlas), Material::Create(ShaderKind::ChunkStandard, atlas),
            Material::Create(ShaderKind::ChunkFancy, atlas)};
}

Template ChunkTemplate() {
    return Template{[] {
        auto* obj = GameObject::Create("Chunk");
        obj->tag = "Chunk";
        obj->layer = LayerMask::NameToLayer("Chunk");
        obj->AddComponent<MeshFilter>();
        obj->AddComponent<MeshRenderer>();
        obj->AddComponent<MeshCollider>();
        obj->AddComponent<Chunk>([](Chunk& c) {
            ChunkColors f = DefaultFaceColors();
            c.upFaceColor = f.up;
            c.downFaceColor = f.down;
            c.rightFaceColor = f.right;
            c.leftFaceColor = f.left;
            c.frontFaceColor = f.front;
            c.backFaceColor = f.back;
            c.shadeColor = f.shade;
        });
        return obj;
    }};
}

Template CrumbsTemplate() {
    // Created once and captured, so that successive bursts reuse it. No texture is set here; the
    // World receives the crumb textures separately.
    auto material = Material::Create(ShaderKind::Particle);
    return Template{[material] {
        auto* obj = GameObject::Create("Crumbs");
        obj->AddComponent<ParticleSystem>([&](ParticleSystem& p) {
            p.sharedMaterials = {material};
            p.duration = 0.6f;
            p.destroyWhenFinished = true;
        });
        return obj;
    }};
}

std::shared_ptr<Texture2D> CrumbTexture(int id) {
    auto t = Texture2D::Load("textures/particles/block_" + std::to_string(id));
    if (t) t->filterMode = FilterMode::Point;
    return t;
}

std::vector<std::shared_ptr<Texture2D>> CrumbTextures() {
    std::vector<std::shared_ptr<Texture2D>> textures;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int id = 1; id < 256; ++id)
        if (blocks::Facts(static_cast<uint8_t>(id)).crumbs) {
            // Growing to `id` entries makes the last index id - 1. If ids 1 and 4 have crumbs, the
            // list goes from 1 to 4 entries, with nulls at indices 1 and 2. It ends at the highest
            // id with crumbs, so check both the size and for null.
            textures.resize(static_cast<size_t>(id));
            textures.back() = CrumbTexture(id);
        }
    return textures;
}

PlayerRig MakePlayer(int width, int height) {
    PlayerRig rig;
    rig.body = GameObject::Create("player");
    rig.body->tag = "Player";
    rig.body->layer = LayerMask::NameToLayer("PLAYER");
    // For a world of 256 by 80 cells this is (128, 78, 128): centred, and 2 below the top.
    rig.body->transform()->setPosition({width * 0.5f, height - 2.0f, width * 0.5f});
    rig.body->AddComponent<CharacterController>([](CharacterController& c) {
        c.height = 1.8f;
        c.radius = 0.3f;
        c.slopeLimit = 45;
    });

    rig.camera = GameObject::Create("Main Camera");
    rig.camera->tag = "MainCamera";
    // As a child of the body, the camera follows its movement and turning.
    rig.camera->transform()->SetParent(rig.body->transform(), false);
    rig.camera->transform()->setLocalPosition({0, 0.7f, 0});
    rig.camera->AddComponent<Camera>([](Camera& c) {
        c.fieldOfView = 70;
        // Well inside the body's 0.3 radius, so a wall the player presses against is not cut open.
        c.nearClipPlane = 0.05f;
        c.farClipPlane = 300;
    });
    rig.camera->AddComponent<Bloom>();
    rig.camera->AddComponent<MotionBlur>();
    rig.camera->AddComponent<AmbientOcclusion>();

    auto reticuleMaterial = Material::Create(ShaderKind::Sprite);
    reticuleMaterial->SetColor("_Color", {1, 1, 1, 0.35f});
    rig.retDel = GameObject::Create("retDel");
    rig.retDel->layer = LayerMask::NameToLayer("Ignore Raycast");
    // Slightly larger than a one-unit block: it stands out by 0.01 on each side, so its faces do
    // not flicker against the block's own.
    rig.retDel->AddComponent<MeshFilter>()->sharedMesh = BoxMesh(glm::vec3(1.02f));
    rig.retDel->AddComponent<MeshRenderer>()->sharedMaterials = {reticuleMaterial};
    rig.retDel->SetActive(false);

    rig.retAdd = GameObject::Create("retAdd");
    rig.retAdd->layer = LayerMask::NameToLayer("Ignore Raycast");
    rig.retAdd->AddComponent<BoxCollider>([](BoxCollider& b) {
        b.isTrigger = true;
        // Smaller than a one-unit cell, leaving 0.05 free on each side when centred, so that
        // something merely touching the cell's border does not overlap the trigger.
        b.size = glm::vec3(0.9f);
    });
    rig.retAdd->AddComponent<AddReticule>();
    return rig;
}

}  // namespace scenes
