/*
 * Holds the block world at run time: its grid of cells, its table of chunks and the timed steps
 * that fill them. GenerateWorld starts a chain in which each step shows a caption, runs one pass
 * of the shared generator and schedules the next with Invoke, ending at GenerateStartChunks; a
 * saved world skips straight to that end. Block reads and writes are bounds-checked here before
 * they reach the grid, and reads outside it get fixed answers. Each update refreshes the player's
 * position before streaming chunks around it.
 */
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"
#include "ui/LocalizationManager.h"
#include "world/BlockFacts.h"
#include "world/BlockId.h"
#include "world/Chunk.h"
#include "world/TerrainGenerator.h"

using engine::Random;

namespace {

glm::ivec3 RoundToInt(glm::vec3 v) {
    return {engine::Mathf::RoundToInt(v.x), engine::Mathf::RoundToInt(v.y), engine::Mathf::RoundToInt(v.z)};
}

// Delays between the passes, so the loading screen can show each caption.
constexpr float kOresDelay = 0.05f;
constexpr float kCavesDelay = 0.25f;
constexpr float kPlantDelay = 0.25f;
constexpr float kStartChunksDelay = 1.0f;

}  // namespace

// Defined here, where TerrainGenerator is a complete type, because destroying the generator that
// generator_ owns needs its full definition.
World::World() = default;
World::~World() = default;

// The grid, the chunk table and the player's position are set up before BeginGeneration, so
// generation starts with all three in place.
void World::Awake() {
    currentWorld = this;
    world = std::make_shared<BlockGrid>(worldBlockWidth(), worldBlockHeight());
    // Negative sizes are clamped to 0 first; cast directly to size_t, -1 would become a huge
    // count.
    chunks = engine::Array3D<engine::Ref<Chunk>>(static_cast<size_t>(std::max(worldWidth, 0)),
                                                 static_cast<size_t>(std::max(worldHeight, 0)),
                                                 static_cast<size_t>(std::max(worldWidth, 0)));
    UpdatePlayerPosition();
    BeginGeneration();
}

void World::OnDestroy() {
    // If another world has woken since, currentWorld already points to it and must be left alone.
    if (currentWorld == this) currentWorld = nullptr;
}

void World::Update() {
    UpdatePlayerPosition();
    StreamAroundPlayer();
}


// Without a player both positions keep their last values. The chunk position is rounded to
// nearest, not down: with chunkSize 16, x = 9 gives 0.5625 and so 1.
void World::UpdatePlayerPosition() {
    if (!player) return;
    glm::vec3 p = player->position();
    playerChunkPos = RoundToInt(p / static_cast<float>(chunkSize));
    playerPos = RoundToInt(p);
}

uint8_t World::GetBlock(int x, int y, int z) const {
    // The OR has its sign bit set when at least one coordinate is negative, so one test covers all
    // three. Below the world and beyond its sides reads as block 1, above it as air; the side
    // checks come first, so a cell both too high and off the side reads as 1.
    if ((x | y | z) < 0) return 1;
    if (x >= worldBlockWidth() || z >= worldBlockWidth()) return 1;
    if (y >= worldBlockHeight()) return 0;
    if (!world) return 0;
    return world->GetBlock(x, y, z);
}

// The buffer must have room for count bytes. A count of zero or less writes nothing.
void World::ReadRow(int x, int y, int z, int count, uint8_t* out) const {
    // Rows inside both the world's bounds and the grid are copied whole; a chunk copies 256 of them.
    const int width = std::min(worldBlockWidth(), world ? world->width() : 0);
    const int height = std::min(worldBlockHeight(), world ? world->height() : 0);
    // One memcpy suffices because cells along z are adjacent in the grid. A row that crosses an
    // edge takes the loop below: at width 64, z = 60 and count 8, four cells come from the grid
    // and four read as 1.
    if (count > 0 && x >= 0 && y >= 0 && z >= 0 && x < width && y < height && z + count <= width) {
        const BlockGrid& grid = *world;  // read only: the writable cells would drop the kept chunk answers
        std::memcpy(out, grid.data() + grid.Index(x, y, z), static_cast<size_t>(count));
        return;
    }
    for (int i = 0; i < count; ++i) out[i] = GetBlock(x, y, z + i);
}

uint8_t World::GetBlockUnderPlayer() const { return GetBlock(playerPos.x, playerPos.y - 2, playerPos.z); }

// Neighbours outside the world follow GetBlock's answers: the sides and bottom count as covered,
// while a cell in the top layer is never obscured because the cell above it reads as air.
bool World::BlockIsObscured(int x, int y, int z) const {
    return GetBlock(x - 1, y, z) != 0 && GetBlock(x + 1, y, z) != 0 && GetBlock(x, y - 1, z) != 0 &&
           GetBlock(x, y + 1, z) != 0 && GetBlock(x, y, z - 1) != 0 && GetBlock(x, y, z + 1) != 0;
}

bool World::BlockIsShadedAt(int x, int y, int z) const {
    if (x < 0 || y < 0 || z < 0 || x >= worldBlockWidth() || z >= worldBlockWidth() || y >= worldBlockHeight()) return false;
    return world && world->BlockIsShadedAt(x, y, z);
}

bool World::InvisibleChunk(int xPos, int yPos, int zPos) const {
    // Without a grid every cell inside reads as air.
    return !world || world->InvisibleChunk(xPos, yPos, zPos, chunkSize);
}

bool World::ChunkIsWithinBounds(int x, int y, int z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < worldWidth && y < worldHeight && z < worldWidth;
}

bool World::ChunkExistsAt(int x, int y, int z) const {
    // The bounds come from the current world size and Contains from the table made in Awake; both
    // must hold before the slot is read.
    return ChunkIsWithinBounds(x, y, z) && chunks.Contains(x, y, z) && static_cast<bool>(chunks(x, y, z));
}

// Unlike blocks, chunks outside the world count as missing, so a chunk on the world's border is
// never obscured.
bool World::ChunkIsObscured(int x, int y, int z) const {
    return ChunkIsWithinBounds(x, y, z) && ChunkExistsAt(x + 1, y, z) && ChunkExistsAt(x - 1, y, z) &&
           ChunkExistsAt(x, y + 1, z) && ChunkExistsAt(x, y - 1, z) && ChunkExistsAt(x, y, z + 1) &&
           ChunkExistsAt(x, y, z - 1) && ChunkExistsAt(x, y, z);
}

void World::TrySetBlock(int x, int y, int z, uint8_t block) {
    bool inside = x >= 0 && y >= 0 && z >= 0 && x < worldBlockWidth() && y < worldBlockHeight() && z < worldBlockWidth();
    if (inside && world) world->TrySetBlock(x, y, z, block);
}

void World::PlaceBlock(int x, int y, int z, uint8_t block) {
    bool inside = x >= 0 && y >= 0 && z >= 0 && x < worldBlockWidth() && y < worldBlockHeight() && z < worldBlockWidth();
    if (!inside || !world) return;
    // The old id is read before the write because the crumbs take their texture from the block
    // being removed.
    const uint8_t current = GetBlock(x, y, z);
    if (block == 0 && blocks::Facts(current).crumbs) SpawnBreakParticles(x, y, z, current);
    // Tested after the particles, so bedrock can still throw crumbs if its facts ask for them, yet
    // the cell stays unchanged.
    if (current == blocks::Id(BlockId::Bedrock)) return;
    // Written before the cell above is examined. That cell is cleared through TrySetBlock, not
    // PlaceBlock, so the falling plant throws no crumbs. In the top layer the cell above reads as
    // air.
    TrySetBlock(x, y, z, block);
    // A plant loses its support with the block under it.
    if (block == 0 && y <= worldBlockHeight() - 1 && blocks::Facts(GetBlock(x, y + 1, z)).needsSupport)
        TrySetBlock(x, y + 1, z, 0);
}

void World::SpawnBreakParticles(int x, int y, int z, uint8_t block) {
    SpawnParticlesAt({x + 0.5f, y + 0.3f, z - 0.5f}, block);
}

void World::SpawnParticlesAt(glm::vec3 position, uint8_t block) {
    if (!particles) return;
    // Placed as it is made: the burst starts playing where it wakes.
    engine::GameObject* burst = engine::Instantiate(particles, position, glm::quat(1, 0, 0, 0));
    if (!burst) return;
    // Textures start at block 1, so id 3 uses entry 2. Id 0 wraps to the largest size_t and fails
    // the range check below, leaving the burst with the material it came with.
    const size_t index = static_cast<size_t>(block) - 1;
    auto* renderer = burst->GetComponent<engine::Renderer>();
    if (!renderer || index >= particleTextures.size() || !particleTextures[index]) return;
    renderer->material()->setMainTexture(particleTextures[index]);
}

void World::ShowCaption(const std::string& key) {
    const std::string& caption = Localize(key);
    if (loadingWorldInfo) loadingWorldInfo->text = caption;
    if (loadingWorldInfoShadow) loadingWorldInfoShadow->text = caption;
}

// Without a grid no generator is made, but the captions and the chain of steps still run.
void World::GenerateWorld() {
    if (worldIsFromSaveFile) {
        ShowCaption("world.loading");
        Invoke("GenerateStartChunks", kStartChunksDelay, [this] { GenerateStartChunks(); });
        return;
    }
    ShowCaption("world.generating");
    if (world) {
        // One generator serves all the passes because the ore pass reads the inside marks that the
        // terrain pass leaves in it. It keeps a reference to the grid, so the grid must not be
        // replaced until Plant releases the generator.
        generator_ = std::make_unique<TerrainGenerator>(*world, s, generationThreads);
        curNoise = generator_->GenerateWorld();
    }
    Invoke("SpawnOres", kOresDelay, [this] { SpawnOres(); });
}

void World::SpawnOres() {
    ShowCaption("world.regions");
    if (generator_) generator_->SpawnOres();
    Invoke("GenerateCaves", kCavesDelay, [this] { GenerateCaves(); });
}

void World::GenerateCaves() {
    ShowCaption("world.caves");
    // Runs after the ores so that caves cut through ore pockets as well as plain ground.
    if (generator_) generator_->GenerateCaves();
    Invoke("Plant", kPlantDelay, [this] { Plant(); });
}

void World::Plant() {
    ShowCaption("world.plants");
    if (generator_) generator_->Plant();
    // The last pass is done, so the generator and its per-cell marks are freed. The null checks in
    // the pass methods turn later calls into no generation work.
    generator_.reset();
    Invoke("GenerateStartChunks", kStartChunksDelay, [this] { GenerateStartChunks(); });
}

void World::AddVisibleChunk(glm::ivec3 c) {
    // Only queues the position; the existence test looks at created chunks, not at cues still
    // waiting.
    if (!InvisibleChunk(c.x, c.y, c.z) && !ChunkExistsAt(c.x, c.y, c.z)) chunkSpawnCues.push_back(c);
}

std::shared_ptr<engine::Material> World::ChunkMaterial() const {
    switch (gMode) {
        case GraphicsMode::Fast: return fastChunkMat;
        case GraphicsMode::Insane: return epicImageEffectsChunkMat;
        default: return standardChunkMat;
    }
}

// The bounds check protects the table write at the end. Null is returned when the position is
// outside, the prefab is missing or instantiation fails.
Chunk* World::CreateChunkAt(int x, int y, int z) {
    if (!ChunkIsWithinBounds(x, y, z) || !chunk) return nullptr;
    // The factor is the constant 16 of the default chunk size; the two must agree.
    glm::vec3 position(16.0f * x, 16.0f * y, 16.0f * z);
    engine::GameObject* obj = engine::Instantiate(chunk, position, glm::quat(1, 0, 0, 0), transform());
    if (!obj) return nullptr;
    // With no material set for the current graphics mode, the new object keeps its own.
    if (auto* renderer = obj->GetComponent<engine::Renderer>(); renderer && ChunkMaterial())
        renderer->setSharedMaterial(ChunkMaterial());
    Chunk* created = obj->GetComponent<Chunk>();
    // From here ChunkExistsAt sees the chunk, which stops AddVisibleChunk from queuing it again.
    chunks(x, y, z) = created;
    return created;
}
