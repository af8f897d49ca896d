// The world's life around the grid: start-up, loading and saving the record, streaming chunks
// around the player, placing the player on the ground, graphics modes and the new-world wipe.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/json/JsonError.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Debug.h"
#include "engine/render/AmbientOcclusion.h"
#include "engine/render/Bloom.h"
#include "engine/render/Light.h"
#include "engine/render/MotionBlur.h"
#include "engine/render/RenderSettings.h"
#include "engine/settings/Settings.h"
#include "foundation/SaveFileManager.h"
#include "host/Constant.h"
#include "player/PlayerController.h"
#include "player/PlayerIO.h"
#include "ui/PauseMenu.h"
#include "ui/SaveFailedNotice.h"
#include "world/Chunk.h"
#include "world/World.h"

using engine::Debug;
using engine::Random;
using FrameWork::Manager::SaveFileManager;

namespace {
// Seconds from the start of generation to its first pass.
constexpr float kWorldGenDelay = 2.0f;
// Seconds between creating the start chunks and putting the player down. Chunks mesh themselves in
// a later frame, and FloorPlayer's ray needs their ground to hit.
constexpr float kFloorPlayerDelay = 1.75f;
// Seconds between two streamed chunks, so 100 queued chunks take about 5 seconds.
constexpr float kSpawnInterval = 0.05f;
// The hotbar of a fresh world, one block id for each of the nine slots; a loaded record brings its
// own.
constexpr std::array<uint8_t, 9> kDefaultHotbar = {5, 13, 14, 15, 5, 23, 24, 1, 2};

PauseMenu* ScenePauseMenu() { return engine::FindObjectOfType<PauseMenu>(true); }
}  // namespace

// Asks the assigned player first and searches the scene only when none is set. The result can be
// null, so callers test it.
PlayerIO* World::PlayerInteraction() const {
    return player ? player->gameObject()->GetComponent<PlayerIO>() : engine::FindObjectOfType<PlayerIO>();
}

// ---- start-up ------------------------------------------------------------------------------

void World::BeginGeneration() {
    // Comes first because it decides between a loaded grid and a fresh one. When there is no
    // usable record it leaves the member world as it was, so world must already point to a grid
    // here.
    LoadWorld();
    if (!worldIsFromSaveFile) s = Random::Range(0, 100000);
    // True without a usable record, and also for a record whose map is empty. In the second case
    // the music setting and graphics mode it brought stay in force, but its hotbar is replaced by
    // the default.
    if (world->empty()) {
        worldIsFromSaveFile = false;
        world = std::make_shared<BlockGrid>(worldBlockWidth(), worldBlockHeight());
        if (PlayerIO* io = PlayerInteraction()) {
            io->hotbarBlocks = kDefaultHotbar;
            io->currentSlot = 0;
        }
        // A record with an empty map skipped the draw above, so the seed of a fresh world is drawn
        // here.
        s = Random::Range(0, 100000);
    }
    // Restarts the shared random stream from the seed, so that what the passes draw from it
    // depends on s and not on earlier draws.
    Random::InitState(s);
    Invoke("GenerateWorld", kWorldGenDelay, [this] { GenerateWorld(); });
    ApplyGraphicsEffects();
}

// Ends in one of two states: the record's settings and grid are taken over and worldIsFromSaveFile
// is set, or currentWorldData is reset to its defaults and the caller makes a new world.
void World::LoadWorld() {
    std::optional<WorldData> record;
    try {
        record = SaveFileManager<WorldData>::Load();
    } catch (const engine::json::JsonError& e) {
        // Logged and not passed on: record stays empty, and start-up continues as if nothing had
        // been saved.
        Debug::LogError(std::string("世界存档无法读取，将生成新世界: ") + e.what());
    }
    // An empty map is let through, since the settings beside it are still usable. Any other map
    // must match the world exactly: 2048 x 512 x 2048 cells at the default sizes.
    if (record && !record->map.Empty() && !record->MapFits(worldBlockWidth(), worldBlockHeight())) {
        Debug::LogError("世界存档的尺寸不符，将生成新世界");
        SaveFileManager<WorldData>::KeepUnreadable("the map does not fit the world");
        record.reset();
    }
    if (!record) {
        currentWorldData = WorldData{};
        return;
    }
    currentWorldData = std::move(*record);
    if (PlayerIO* io = PlayerInteraction()) {
        // A stored hotbar may have any length: a shorter one fills only the first slots, and
        // entries past the ninth are ignored.
        std::copy_n(currentWorldData.hotbar.begin(), std::min<size_t>(9, currentWorldData.hotbar.size()),
                    io->hotbarBlocks.begin());
        // Keeps the slot a valid index into the nine: 12 becomes 8 and -1 becomes 0.
        io->currentSlot = std::clamp(currentWorldData.curHotbarSlot, 0, 8);
    }
    // The stored value is a plain number and may lie outside the three modes, so anything but 0 to
    // 2 becomes Fancy.
    gMode = static_cast<int>(currentWorldData.gMode) >= 0 && static_cast<int>(currentWorldData.gMode) <= 2
                ? currentWorldData.gMode
                : GraphicsMode::Fancy;
    if (PauseMenu* menu = ScenePauseMenu()) {
        menu->music = currentWorldData.music;
        menu->invertMouse = currentWorldData.invertMouse;
    }
    worldIsFromSaveFile = true;
    // The cells are moved, not copied, because at the default sizes they take 2 GiB.
    world = currentWorldData.map.Empty() ? std::make_shared<BlockGrid>()
                                         : std::make_shared<BlockGrid>(std::move(currentWorldData.map));
    // A moved-from map has no guaranteed content. Emptying it makes the grid the only holder of
    // the cells and keeps the record copy in SaveRecord small.
    currentWorldData.map = {};
}

// Refreshes the settings from the pause menu and the player before copying. If either is absent,
// the values last loaded or saved stay in the record.
WorldData World::SaveRecord() {
    if (PauseMenu* menu = ScenePauseMenu()) {
        currentWorldData.music = menu->music;
        currentWorldData.invertMouse = menu->invertMouse;
    }
    if (PlayerIO* io = PlayerInteraction()) {
        currentWorldData.hotbar.assign(io->hotbarBlocks.begin(), io->hotbarBlocks.end());
        currentWorldData.curHotbarSlot = io->currentSlot;
    }
    currentWorldData.gMode = gMode;
    WorldData record = currentWorldData;  // the grid holds the cells; only the record keeps a copy
    if (world) record.map = world->cells();
    return record;
}

void World::SaveWorld() {
    // Goes through Save, where OnSave uses SaveLater; in both, a refusal is shown to the player
    // with the store's reason.
    if (!SaveFileManager<WorldData>::Save(SaveRecord())) SaveFailedNotice::Show(SaveFileManager<WorldData>::LastFailure());
}

void World::OnSave() {
    // A world still being generated is not saved: it would come back half made, for good.
    if (!worldInitialized) return;
    // The frame only copies the grid; the record is written by the store's next save.
    if (!SaveFileManager<WorldData>::SaveLater(SaveRecord()))
        SaveFailedNotice::Show(SaveFileManager<WorldData>::LastFailure());
}

void World::GenerateNewWorld() { Invoke("NewWorldGen", 0.2f, [this] { NewWorldGen(); }); }

void World::NewWorldGen() {
    SaveWorld();
    currentWorldData.map = {};
    engine::Settings::DeleteAll();  // every subsystem's saved state, both modes' worlds included
    engine::Settings::Save();
    engine::Runtime::current().LoadScene("title");
}

// The last step of start-up: sets the player on the ground, hands over control, removes the
// loading screen and marks the world as ready.
void World::FloorPlayer() {
    if (player) {
        engine::RaycastHit hit;
        auto* controller = player->gameObject()->GetComponent<engine::CharacterController>();
        // Moves the player so that its position ends up 0.5 above the point hit. At height 40 over
        // ground at 30 the distance is 10, the move is -9.5 and the result is 30.5. With no hit
        // the player stays where it is.
        if (engine::Physics::Raycast(player->position(), {0, -1, 0}, hit) && controller)
            controller->Move({0, 0.5f - hit.distance, 0});
        // Enabled only after the move, so the player's own movement does not start before it has
        // been put down.
        if (auto* walker = player->gameObject()->GetComponent<PlayerController>()) walker->setEnabled(true);
    }
    if (loadingScreen) loadingScreen->SetActive(false);
    if (Constant::instance) Constant::instance->changeState(1);
    PauseMenu* menu = ScenePauseMenu();
    if (music && menu && menu->music) music->Play();
    // From here on OnSave writes the world; until then it returns without saving.
    worldInitialized = true;
}

// ---- streaming -----------------------------------------------------------------------------

void World::QueueChunksAroundPlayer() {
    // Collects the visible chunks within half the view distance, 3 chunks at the default of 6, and
    // creates the missing ones in this same call. Unlike GenerateChunks it never waits for a
    // frame.
    chunkSpawnCues.clear();
    const glm::vec3 centre(playerChunkPos);
    for (int i = 0; i < worldWidth; ++i)
        for (int j = 0; j < worldHeight; ++j)
            for (int k = 0; k < worldWidth; ++k)
                if (glm::length(glm::vec3(i, j, k) - centre) <= viewDistance * 0.5f) AddVisibleChunk({i, j, k});
    // The player's whole column, so nothing below is missing when the player lands.
    for (int j = worldHeight - 1; j >= 1; --j)
        if (ChunkIsWithinBounds(playerChunkPos.x, j, playerChunkPos.z)) AddVisibleChunk({playerChunkPos.x, j, playerChunkPos.z});
    SortSpawnQueue();
    // Chunks that already stand are skipped, so the call can be repeated around a player who has
    // hardly moved.
    for (glm::ivec3 c : chunkSpawnCues)
        if (!ChunkExistsAt(c.x, c.y, c.z)) CreateChunkAt(c.x, c.y, c.z);
}

void World::GenerateStartChunks() {
    ShowCaption("world.terrain");
    QueueChunksAroundPlayer();
    // The start chunks exist by now but have not meshed yet, hence the delay before the player is
    // placed.
    Invoke("FloorPlayer", kFloorPlayerDelay, [this] { FloorPlayer(); });
}

void World::GenerateChunksAroundPlayer() { QueueChunksAroundPlayer(); }

void World::SortSpawnQueue() {
    const glm::vec3 from(playerPos);
    // Measures in blocks from the chunk's lowest corner, not its centre. Along x alone, a player
    // at 20 is 4 from chunk 1 (corner 16), 12 from chunk 2 and 20 from chunk 0, so they are
    // created in that order.
    auto distance = [&](glm::ivec3 c) { return glm::length(glm::vec3(c * chunkSize) - from); };
    std::sort(chunkSpawnCues.begin(), chunkSpawnCues.end(),
              [&](glm::ivec3 a, glm::ivec3 b) { return distance(a) < distance(b); });
}

void World::StreamAroundPlayer() {
    // Only a change of chunk starts a new scan. lastPlayerChunkPos begins with a y of 1000, far
    // above a world 32 chunks high, so the first call gets past this test.
    if (playerChunkPos == lastPlayerChunkPos) return;
    finishedGeneratingChunks = false;
    StartRoutine(GenerateChunks());
    counter = 0;
    lastPlayerChunkPos = playerChunkPos;
}

// Scans the box around the player over several frames, queues the visible chunks that are missing,
// then sorts them and starts the timed spawning.
engine::Routine World::GenerateChunks() {
    chunkSpawnCues.clear();
    // Copies, because the player can move on while the routine waits for a frame and the scan must
    // keep one centre and one radius.
    const glm::ivec3 p = playerChunkPos;
    const float v = viewDistance;
    // A view distance of 6 gives reaches of 6 and 3, a box of 13 x 7 x 13 = 1183 positions. The
    // length test below trims its corners: offset (5, 3, 3) is about 6.6 away and is dropped.
    const int reach = static_cast<int>(v), halfReach = static_cast<int>(v * 0.5f);
    for (int x = p.x - reach; x <= p.x + v; ++x)
        for (int y = p.y - halfReach; y <= p.y + v * 0.5f; ++y)
            for (int z = p.z - reach; z <= p.z + v; ++z) {
                if (!ChunkIsWithinBounds(x, y, z)) continue;
                bool invisible = InvisibleChunk(x, y, z);
                if (glm::length(glm::vec3(x, y, z) - glm::vec3(p)) <= v && !invisible && !ChunkExistsAt(x, y, z))
                    chunkSpawnCues.push_back({x, y, z});
                // Spread the visibility scans over frames.
                if (!invisible && Random::Range(0, 10) < 5) co_await engine::NextFrame();
            }
    SortSpawnQueue();
    counter = 0;
    SpawnNextChunk();
}

// Creates at most one chunk per call and then schedules itself for the next, which spreads the
// work of creating chunks over time.
void World::SpawnNextChunk() {
    for (;;) {
        const int length = static_cast<int>(chunkSpawnCues.size());
        // The queue may have been rebuilt shorter since this call was scheduled, so the index is
        // checked before it is used.
        if (counter >= length) counter = 0;
        if (length == 0) return;
        glm::ivec3 c = chunkSpawnCues[static_cast<size_t>(counter)];
        if (ChunkIsWithinBounds(c.x, c.y, c.z)) break;
        if (counter < length - 1) {
            ++counter;  // skipped without a wait
            continue;
        }
        finishedGeneratingChunks = true;
        counter = 0;
        return;
    }
    glm::ivec3 c = chunkSpawnCues[static_cast<size_t>(counter)];
    // The chunk may have been created since it was queued, for example by ForceLoadChunkAt; the
    // chain then simply moves on to the next cue.
    if (!ChunkExistsAt(c.x, c.y, c.z)) CreateChunkAt(c.x, c.y, c.z);
    if (counter < static_cast<int>(chunkSpawnCues.size()) - 1) {
        Invoke("SpawnNextChunk", kSpawnInterval, [this] { SpawnNextChunk(); });
        ++counter;
    } else {
        finishedGeneratingChunks = true;
        counter = 0;
    }
}

void World::ForceLoadChunkAt(int x, int y, int z) {
    if (ChunkIsWithinBounds(x, y, z) && !ChunkExistsAt(x, y, z) && !InvisibleChunk(x, y, z)) CreateChunkAt(x, y, z);
}

// ---- graphics modes ------------------------------------------------------------------------

void World::ApplyGraphicsEffects() {
    // The bloom effect decides for all: without it, fog and sun shadows are left alone too. The
    // other effects and the sun are each optional.
    if (!bloomEffect) return;
    bool insane = gMode == GraphicsMode::Insane;
    bloomEffect->setEnabled(insane);
    if (motionBlurEffect) motionBlurEffect->setEnabled(insane);
    if (occlusionEffect) occlusionEffect->setEnabled(insane);
    engine::RenderSettings::fog = insane;
    if (sun) sun->shadows = insane ? engine::LightShadows::Soft : engine::LightShadows::None;
}

void World::ChangeGraphicsMode() { StartRoutine(UpdateGraphicsMode()); }

engine::Routine World::UpdateGraphicsMode() {
    // Steps through the three modes in a circle, with 2 followed by 0.
    gMode = static_cast<GraphicsMode>((static_cast<int>(gMode) + 1) % 3);
    ApplyGraphicsEffects();
    for (int i = 0; i < worldWidth; ++i)
        for (int j = 0; j < worldHeight; ++j)
            for (int k = 0; k < worldWidth; ++k) {
                if (!ChunkExistsAt(i, j, k)) continue;
                engine::Destroy(chunks(i, j, k)->gameObject());
                CreateChunkAt(i, j, k);  // meshes itself at its first frame with the new leaves rule
                // Waits a frame after roughly one chunk in twenty, so the change runs across many
                // frames and old and new chunks stand side by side meanwhile.
                if (Random::Range(0, 100) < 5) co_await engine::NextFrame();
            }
    // Only the change to Fast also looks for chunks that are missing: the near ones are created at
    // once, the rest are found by a scan over frames.
    if (gMode != GraphicsMode::Fast) co_return;
    GenerateChunksAroundPlayer();
    StartRoutine(GenerateChunks());
}

// ---- particles -----------------------------------------------------------------------------

void World::SpawnLandParticles() {
    uint8_t b = GetBlockUnderPlayer();
    // Block 0 is air: a player with nothing underneath raises no particles.
    if (b == 0 || !player) return;
    glm::vec3 p = player->position();
    SpawnParticlesAt({p.x, p.y - 1, p.z}, b);
}
