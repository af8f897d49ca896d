#pragma once
// Turns a screen position into a block edit: a ray from the camera finds the block under it
// and the empty cell in front; removing or placing rebuilds every chunk whose mesh changes.
// Also keeps the nine-slot block quick bar with its indicator, the two reticules (refreshed
// every frame) and the inventory panel, and reads the desktop keys for them: 1-9 and the wheel
// choose a slot, the right button places, E opens and closes the inventory.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Sprite.h"

class World;
namespace engine::ui {
class Image;
}

class PlayerIO : public engine::Component {
public:
    float maxReachDist = 5;
    engine::Ref<engine::GameObject> retDel;
    engine::Ref<engine::GameObject> retAdd;
    engine::Ref<World> world;
    std::array<uint8_t, 9> hotbarBlocks{};
    std::array<float, 9> indicatorXPositions{};
    engine::Ref<engine::Transform> indicator;
    int currentSlot = 0;
    std::vector<std::shared_ptr<engine::Sprite>> spritesByBlockID;
    std::array<engine::Ref<engine::ui::Image>, 9> hotbarBlockSprites;
    engine::Ref<engine::GameObject> inventory;
    engine::Template cubePre;
    bool showBreakIndicator = false;
    glm::vec2 currentBreakPosition{0};

    void Start() override;
    void Update() override;

    // type 0 removes, 1 places using up one bag item in survival, 2 places without using
    // anything; (0, 0) aims at the screen centre, the crosshair.
    void PlaceBlock(int type, float pos_x, float pos_y);
    // Places the block in hand at the crosshair: in creative the selected slot's block, in
    // survival the bag's item in hand.
    void PlaceHeldBlock();
    void SetHotbarBlock(int block);
    void OnSlotCheck(int slots);
    void OnButtonClick(int index);
    bool HotbarContainsBlock(uint8_t b) const;
    int GetHotbarSlotWith(int b) const;
    void OnBlocksClick();
    void CloseInventory();
    bool InventoryShown() const;
    void GeneratePickUp(const glm::vec3& position, const std::string& itemName);
    void UpdateWhite();

    // The cell a ray hit (behind the face) and the cell in front of it, in grid coordinates.
    // A hit on the edge two cells share belongs to the solid one, when the world is given.
    static glm::ivec3 HitCell(const engine::RaycastHit& hit, const World* world = nullptr);
    static glm::ivec3 FrontCell(const engine::RaycastHit& hit, const World* world = nullptr);
    static glm::vec3 CellCentre(glm::ivec3 cell) { return {cell.x + 0.5f, cell.y + 0.5f, cell.z - 0.5f}; }

    // The player's capsule reaches into the cell (grid coordinates).
    bool CapsuleOverlapsCell(glm::ivec3 cell) const;

private:
    // The camera ray through a screen point ((0, 0): the centre) onto a chunk within reach;
    // it passes through the reticules (layer "Ignore Raycast") and the player.
    bool CastChunkRay(glm::vec2 pos, engine::RaycastHit& hit, glm::vec3& cameraPos) const;
    bool Blocked() const;
    // A block there would enclose the camera or overlap the player.
    bool CellTakenByPlayer(glm::ivec3 cell, glm::vec3 cameraPos) const;
    void ReadDesktopInput();
    void PlaceFront(const engine::RaycastHit& hit, uint8_t block);
    bool TryPlaceFromBag(const engine::RaycastHit& hit, uint8_t block, glm::vec3 cameraPos);
    void RemoveHit(const engine::RaycastHit& hit);
    void RefreshAround(const engine::RaycastHit& hit, glm::ivec3 hitCell);
    void RefreshChunk(glm::ivec3 c);
    void PlayBlockSound(std::string_view stem);
    void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown);
    glm::vec2 rightPressAt_{0};  // where the right button went down, to tell a click from a look
};
