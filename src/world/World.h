#pragma once
// The world: the block grid, the grid of chunk objects that show it, the world's dimensions
// and the player's cell, with the read and write rules every other part relies on, and the
// generation passes run one after another by name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/json/Array3D.h"
#include "world/BlockGrid.h"
#include "world/GraphicsMode.h"
#include "world/WorldData.h"

namespace engine {
class AudioSource;
class ImageEffect;
class Light;
class Material;
class Texture2D;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

class Chunk;
class PlayerIO;
class TerrainGenerator;

class World : public engine::Component {
public:
    static inline engine::Ref<World> currentWorld;

    std::string seed;  // read by nothing
    int s = 0;
    GraphicsMode gMode = GraphicsMode::Fancy;
    int chunkSize = 16;
    float viewDistance = 6.0f;
    int worldWidth = 128;
    int worldHeight = 32;
    std::shared_ptr<BlockGrid> world;
    engine::Array3D<engine::Ref<Chunk>> chunks;
    engine::Template chunk;
    engine::Ref<engine::Transform> player;
    glm::ivec3 playerChunkPos{0};
    glm::ivec3 playerPos{0};
    glm::ivec3 lastPlayerChunkPos{0, 1000, 0};
    float curNoise = 0;
    engine::Template particles;
    // Texture i belongs to block id i + 1.
    std::vector<std::shared_ptr<engine::Texture2D>> particleTextures;
    std::vector<glm::ivec3> chunkSpawnCues;
    int counter = 0;
    bool finishedGeneratingChunks = false;
    WorldData currentWorldData;
    bool worldIsFromSaveFile = false;
    bool worldInitialized = false;
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::AudioSource> music;
    engine::Ref<engine::ImageEffect> motionBlurEffect, bloomEffect, occlusionEffect;
    engine::Ref<engine::Light> sun;
    engine::Ref<engine::ui::Text> loadingWorldInfo;
    engine::Ref<engine::ui::Text> loadingWorldInfoShadow;
    std::shared_ptr<engine::Material> epicImageEffectsChunkMat, standardChunkMat, fastChunkMat;
    std::shared_ptr<engine::Material> gravelMat2, sandMat2;  // held; no operation uses them
    engine::Template physicsGravel, physicsSand;             // held; no operation uses them
    // Worker threads for the generation passes (0: one per core); the grid is the same for any count.
    int generationThreads = 0;

    World();
    ~World() override;

    int worldBlockWidth() const { return chunkSize * worldWidth; }
    int worldBlockHeight() const { return chunkSize * worldHeight; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Reads: solid (Dirt) outside the sides and floor, air above the top and before the grid exists.
    uint8_t GetBlock(int x, int y, int z) const;
    // Cells (x, y, z .. z + count - 1) into out, each as GetBlock reads it.
    void ReadRow(int x, int y, int z, int count, uint8_t* out) const;
    uint8_t GetBlockUnderPlayer() const;
    bool BlockIsObscured(int x, int y, int z) const;
    bool BlockIsShadedAt(int x, int y, int z) const;
    bool InvisibleChunk(int xPos, int yPos, int zPos) const;
    bool ChunkIsWithinBounds(int x, int y, int z) const;
    bool ChunkExistsAt(int x, int y, int z) const;
    bool ChunkIsObscured(int x, int y, int z) const;

    // Writes: TrySetBlock for generation; PlaceBlock for play (particles, bedrock, plants).
    void TrySetBlock(int x, int y, int z, uint8_t block);
    void PlaceBlock(int x, int y, int z, uint8_t block);

    // The generation passes, each scheduling the next by name.
    void GenerateWorld();
    void SpawnOres();
    void GenerateCaves();
    void Plant();
    // Start-up chunks behind the loading screen, then the player is put on the ground.
    void GenerateStartChunks();
    // Queues and creates at once the visible chunks near the player, nearest first.
    void GenerateChunksAroundPlayer();
    void SpawnNextChunk();
    void FloorPlayer();
    // Creates the chunk at once when it is in bounds, absent and visible.
    void ForceLoadChunkAt(int x, int y, int z);
    void SpawnLandParticles();

    // The record of this game mode, read once at creation and written at quit.
    void LoadWorld();
    void SaveWorld();
    // What a save stores now: the world's settings and a copy of the grid.
    WorldData SaveRecord();
    void GenerateNewWorld();
    void NewWorldGen();
    // Moves to the next graphics mode and re-creates every chunk with its material.
    void ChangeGraphicsMode();
    // At every save point (autosave, going to the background, quit): the world record.
    void OnSave() override;
    // Clones the chunk template at chunk (x, y, z) under the world with the mode's material.
    Chunk* CreateChunkAt(int x, int y, int z);

    // playerPos and playerChunkPos from the player's position, halves to even.
    void UpdatePlayerPosition();
    // Shows a caption in both loading texts.
    // The loading caption of a key of the text table.
    void ShowCaption(const std::string& key);

private:
    void BeginGeneration();
    void SpawnBreakParticles(int x, int y, int z, uint8_t block);
    void SpawnParticlesAt(glm::vec3 position, uint8_t block);
    void QueueChunksAroundPlayer();
    void SortSpawnQueue();
    void StreamAroundPlayer();
    engine::Routine GenerateChunks();
    engine::Routine UpdateGraphicsMode();
    void ApplyGraphicsEffects();
    PlayerIO* PlayerInteraction() const;
    std::shared_ptr<engine::Material> ChunkMaterial() const;
    void AddVisibleChunk(glm::ivec3 c);

    std::unique_ptr<TerrainGenerator> generator_;
};
