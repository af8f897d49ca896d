/*
 * Turns aiming, keys and clicks into block edits, hotbar selection and the inventory panel. Aiming
 * goes through CastChunkRay, whose hit HitCell and FrontCell convert into the block struck and the
 * cell before its face; highlighting, placing and removing share this conversion, so they agree on
 * the target. PlaceBlock is the entry for edits: it checks the aim and whether play is blocked,
 * branches by type, then has the touched chunks rebuilt. The selected slot in currentSlot decides
 * which block is placed, and UpdateWhite moves the two markers each frame, one of which the
 * placement check reads back.
 */
#include "player/PlayerIO.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"
#include "engine/settings/Settings.h"
#include "engine/ui/EventSystem.h"
#include "host/Constant.h"
#include "items/New_BagManager.h"
#include "items/Pickupable.h"
#include "player/AddReticule.h"
#include "player/PlayerController.h"
#include "survival/New_PlayerManager.h"
#include "ui/PauseMenu.h"
#include "ui/SoundManager.h"
#include "world/BlockFacts.h"
#include "world/Chunk.h"
#include "world/World.h"

using engine::Debug;
using engine::Input;
using engine::RaycastHit;

namespace {
// Any mode other than 1 counts, including a setting that was never stored.
bool Survival() { return engine::Settings::GetInt("GameMode", 0) != 1; }

// Floors before converting, since a plain cast rounds towards zero: -0.3 must land in cell -1, not
// 0.
glm::ivec3 FloorCell(glm::vec3 p) {
    return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), static_cast<int>(std::floor(p.z))};
}

bool Paused() { return PauseMenu::pauseMenu && PauseMenu::pauseMenu->paused; }
}  // namespace

glm::ivec3 PlayerIO::HitCell(const RaycastHit& hit, const World* world) {
    // Half a unit against the normal lands inside the block struck. A top face hit at (4.3, 10,
    // 7.6) gives (4.3, 9.5, 7.6), floored (4, 9, 7), and with z + 1 cell (4, 9, 8), because cell z
    // spans z - 1 to z.
    const glm::vec3 p = hit.point - hit.normal * 0.5f;
    const glm::ivec3 cell = FloorCell(p) + glm::ivec3(0, 0, 1);
    // Without a world the plain cell is returned uncorrected; FrontCell relies on that to measure
    // the shift.
    if (!world || world->GetBlock(cell.x, cell.y, cell.z) != 0) return cell;
    // A ray along a grid line meets the face of the cell beside an emptied one right on their
    // shared edge, where flooring picks the empty cell: take the solid neighbour across the edge.
    constexpr float kEdge = 1e-3f;
    // Holds, per axis, the step over a grid line closer than 0.001, else 0. At x = 5.0004 the
    // floor is 5 and the step -1; at 4.9996 the floor is 4 and the step +1.
    glm::ivec3 across(0);
    for (int a = 0; a < 3; ++a)
        if (std::abs(p[a] - std::round(p[a])) < kEdge) across[a] = p[a] - std::floor(p[a]) < 0.5f ? -1 : 1;
    // Face neighbours first, then edge and corner ones: axes 1, 2, 4, then their pairs, then all three.
    for (int axes : {1, 2, 4, 3, 5, 6, 7}) {
        // The bits of axes select x, y and z, so 3 tries x and y together. Axes not near a grid
        // line contribute 0, and a step of nothing is skipped.
        glm::ivec3 step = across * glm::ivec3(axes & 1, (axes >> 1) & 1, (axes >> 2) & 1);
        if (step == glm::ivec3(0)) continue;
        glm::ivec3 c = cell + step;
        if (world->GetBlock(c.x, c.y, c.z) != 0) return c;
    }
    return cell;
}
// Shifted along with the hit cell when that was taken across an edge, so a block goes on the face seen.
glm::ivec3 PlayerIO::FrontCell(const RaycastHit& hit, const World* world) {
    // For a top face of cell (4, 9, 8) this gives (4, 10, 8). The difference of the two HitCell
    // calls is zero unless an edge was crossed.
    return FloorCell(hit.point + hit.normal * 0.5f) + glm::ivec3(0, 0, 1) + HitCell(hit, world) - HitCell(hit);
}

void PlayerIO::Start() {
    world = World::currentWorld;
    // The slot a loaded world gave back (0 in a new game) keeps its place.
    OnSlotCheck(currentSlot);
}

void PlayerIO::Update() {
    if (!world) return;
    ReadDesktopInput();
    UpdateWhite();
}

void PlayerIO::ReadDesktopInput() {
    if (Paused()) return;
    // Handled before the return for an open inventory, otherwise E could open the panel but not
    // close it.
    if (Input::GetKeyDown(engine::KeyCode::E)) {
        if (InventoryShown()) {
            CloseInventory();
        } else {
            OnBlocksClick();
        }
    }
    if (InventoryShown()) return;
    if (indicator) {  // this scene shows the block quick bar (survival picks its own slots)
        for (int i = 0; i < 9; ++i)
            if (Input::GetKeyDown(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha1) + i))) OnSlotCheck(i);
        float wheel = Input::mouseScrollDelta().y;
        // Adding 8 modulo 9 steps back by one without going negative: from slot 0 up gives 8, from
        // slot 8 down gives 9 % 9 = 0.
        if (wheel != 0) OnSlotCheck((currentSlot + (wheel < 0 ? 1 : 8)) % 9);  // down is the next slot, wrapping
    }
    // A right click places; a right drag turns the view instead (the player controller).
    glm::vec2 mouse(Input::mousePosition());
    if (Input::GetMouseButtonDown(1)) rightPressAt_ = mouse;
    constexpr float kClickSlop = 6;  // pixels
    // The release decides, by its distance from the press: 3 pixels across and 4 up make 5 and
    // place a block, while 6 or more count as a drag.
    if (Input::GetMouseButtonUp(1) && glm::distance(mouse, rightPressAt_) < kClickSlop &&
        !engine::ui::EventSystem::IsPointerOverGameObject())
        PlaceHeldBlock();
}

void PlayerIO::SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

bool PlayerIO::InventoryShown() const { return inventory && inventory->activeSelf(); }

bool PlayerIO::Blocked() const { return InventoryShown() || Paused(); }

bool PlayerIO::CapsuleOverlapsCell(glm::ivec3 cell) const {
    auto* capsule = GetComponent<engine::CharacterController>();
    if (!capsule) return false;
    glm::vec3 c = transform()->position() + capsule->center;
    const float r = capsule->radius;
    // A capsule no taller than two radii has no straight part and is treated as a sphere.
    const float half = std::max(capsule->height * 0.5f - r, 0.0f);  // half the straight part
    const glm::vec3 lo(cell.x, cell.y, cell.z - 1), hi = lo + glm::vec3(1);
    // Distance from the capsule's vertical segment to the cell's box.
    float dx = std::max({lo.x - c.x, 0.0f, c.x - hi.x});
    float dz = std::max({lo.z - c.z, 0.0f, c.z - hi.z});
    float dy = std::max({lo.y - (c.y + half), 0.0f, (c.y - half) - hi.y});
    // Strictly less, so merely touching is no overlap and a block can go right against the body.
    // With radius 0.4, gaps of 0.3 and 0.2 give 0.13 < 0.16, an overlap; 0.3 and 0.3 give 0.18,
    // none.
    return dx * dx + dy * dy + dz * dz < r * r;
}

bool PlayerIO::CellTakenByPlayer(glm::ivec3 cell, glm::vec3 cameraPos) const {
    // Less than half a unit from the centre on all three axes means the camera is inside the cell,
    // which would put the view within the new block.
    glm::vec3 d = glm::abs(CellCentre(cell) - cameraPos);
    if (d.x < 0.5f && d.y < 0.5f && d.z < 0.5f) return true;
    auto* reticule = retAdd ? retAdd->GetComponent<AddReticule>() : nullptr;
    // The marker's contact flag counts only while the marker stands on this very cell. The exact
    // comparison relies on UpdateWhite positioning it with the same CellCentre.
    return CapsuleOverlapsCell(cell) || (reticule && reticule->touchingPlayer && retAdd->transform()->position() == CellCentre(cell));
}

bool PlayerIO::CastChunkRay(glm::vec2 pos, RaycastHit& hit, glm::vec3& cameraPos) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    cameraPos = cam->transform()->position();
    // A zero point stands for the crosshair at the screen centre; PlaceHeldBlock and UpdateWhite
    // pass it for that.
    if (pos == glm::vec2(0)) pos = {engine::Screen::width / 2, engine::Screen::height / 2};
    // Leaves out the player's own layer, so the body cannot stop the ray. Other objects still can:
    // the hit must carry the Chunk tag, so something in front of a block prevents reaching it.
    int mask = ~engine::LayerMask::GetMask("Ignore Raycast", "PLAYER");
    return engine::Physics::Raycast(cam->ScreenPointToRay(glm::vec3(pos, 0)), hit, maxReachDist, mask) && hit.collider &&
           hit.collider->CompareTag("Chunk");
}

void PlayerIO::PlaceBlock(int type, float pos_x, float pos_y) {
    RaycastHit hit;
    glm::vec3 cameraPos;
    if (!CastChunkRay({pos_x, pos_y}, hit, cameraPos) || Blocked() || !world) {
        SetShown(retDel, false);
        return;
    }
    if (New_PlayerManager::instance) New_PlayerManager::instance->canAttack = false;
    // Worked out before the edit: once the block is removed, HitCell would find an empty cell and
    // might choose a neighbour.
    glm::ivec3 h = HitCell(hit, world.get());
    uint8_t block = hotbarBlocks[static_cast<size_t>(currentSlot)];
    // Type 2 places without using anything up, 1 takes the block from the bag in survival, 0
    // removes. Refused placements and other types return early, so no chunk is rebuilt for them.
    switch (type) {
        case 2:
            if (block == 0 || CellTakenByPlayer(FrontCell(hit, world.get()), cameraPos)) return;
            PlaceFront(hit, block);
            PlayBlockSound(blocks::Facts(block).sounds.place);
            break;
        case 1:
            if (!TryPlaceFromBag(hit, block, cameraPos)) return;
            break;
        case 0:
            RemoveHit(hit);
            break;
        default:
            return;
    }
    RefreshAround(hit, h);
}

void PlayerIO::PlaceHeldBlock() {
    int type = 2;  // creative: the selected slot's block, never used up
    if (Survival()) {
        New_BagManager* bag = New_BagManager::instance.get();
        // In survival nothing is placed unless the bag has a handCube; with useInfiniteBlock set,
        // the type stays 2 and no item is spent.
        if (!bag || !bag->handCube) return;
        if (!bag->useInfiniteBlock) type = 1;
    }
    Debug::Log("放置");
    PlaceBlock(type, 0, 0);
}

void PlayerIO::PlaceFront(const RaycastHit& hit, uint8_t block) {
    glm::ivec3 f = FrontCell(hit, world.get());
    world->PlaceBlock(f.x, f.y, f.z, block);
}

bool PlayerIO::TryPlaceFromBag(const RaycastHit& hit, uint8_t block, glm::vec3 cameraPos) {
    New_BagManager* bag = New_BagManager::instance.get();
    bool survival = Survival();
    if (survival && (!bag || !bag->selectItem || bag->selectItem->count < 1)) return false;
    glm::ivec3 f = FrontCell(hit, world.get());
    if (block == 0 || CellTakenByPlayer(f, cameraPos)) return false;
    // Taken only after the count, the block and the cell have passed their checks, so a refused
    // placement costs no item. Outside survival the bag is not touched.
    if (survival) bag->RemoveItem(bag->selectItem, true, 1);
    world->PlaceBlock(f.x, f.y, f.z, block);
    return true;
}

void PlayerIO::RemoveHit(const RaycastHit& hit) {
    Debug::Log("销毁方块");
    glm::ivec3 h = HitCell(hit, world.get());
    if (Survival()) {
        // Read before the cell is emptied, because the drop is looked up by the old block. For
        // cell (4, 9, 8) it appears at (4.5, 9.3, 7.5), slightly below the middle.
        uint8_t c = world->GetBlock(h.x, h.y, h.z);
        if (New_BagManager* bag = New_BagManager::instance.get())
            GeneratePickUp({h.x + 0.5f, h.y + 0.3f, h.z - 0.5f}, bag->BlockDrop(c));
        Debug::Log("销毁的方块id为" + std::to_string(c));
    }
    const uint8_t before = world->GetBlock(h.x, h.y, h.z);
    world->PlaceBlock(h.x, h.y, h.z, 0);
    // Compares with the world after the edit, so the dig sound plays only if the block really
    // changed.
    if (world->GetBlock(h.x, h.y, h.z) != before) PlayBlockSound(blocks::Facts(before).sounds.dig);
    if (New_PlayerManager::instance) New_PlayerManager::instance->ResetTargetBlock();
}

void PlayerIO::RefreshAround(const RaycastHit& hit, glm::ivec3 h) {
    Chunk* k = hit.collider ? hit.collider->gameObject()->GetComponentInParent<Chunk>() : nullptr;
    if (!k) return;
    glm::ivec3 kp(k->transform()->position());  // truncated towards zero
    // 0.0625 is 1/16: cell 35 gives 2.1875 and so chunk index 2. Flooring sends -1 to -1 instead
    // of 0.
    glm::ivec3 c(static_cast<int>(std::floor(h.x * 0.0625f)), static_cast<int>(std::floor(h.y * 0.0625f)),
                 static_cast<int>(std::floor(h.z * 0.0625f)));
    int size = world->chunkSize;
    // A block on a chunk's border also affects the faces of the chunk beside it. With the chunk at
    // 32 and size 16, x = 32 refreshes the lower neighbour and x = 47 the upper one.
    if (h.x == kp.x) {
        RefreshChunk(c - glm::ivec3(1, 0, 0));
    } else if (h.x - kp.x + 1 == size) {
        RefreshChunk(c + glm::ivec3(1, 0, 0));
    }
    // Only the upper neighbour needs a test, as the loop further down already refreshes the chunks
    // below.
    if (h.y - kp.y + 1 == size) RefreshChunk(c + glm::ivec3(0, 1, 0));
    if (h.z == kp.z) {
        RefreshChunk(c - glm::ivec3(0, 0, 1));
    } else if (h.z - kp.z + 1 == size) {
        RefreshChunk(c + glm::ivec3(0, 0, 1));
    }
    // The column below: its shading depends on what stands above.
    for (int j = c.y; j >= 0; --j) RefreshChunk({c.x, j, c.z});
    // The chunk whose collider was hit may differ from the one holding h, when that cell was taken
    // across an edge.
    k->Regenerate();
}

void PlayerIO::RefreshChunk(glm::ivec3 c) {
    // Lets RefreshAround pass neighbours beyond the world's border without checking. A chunk
    // within bounds that is not there yet is loaded instead of rebuilt.
    if (!world->ChunkIsWithinBounds(c.x, c.y, c.z)) return;
    if (Chunk* chunk = world->chunks(c.x, c.y, c.z).get()) {
        chunk->Regenerate();
    } else {
        world->ForceLoadChunkAt(c.x, c.y, c.z);
    }
}

void PlayerIO::PlayBlockSound(std::string_view stem) {
    // A block without a sound stem stays silent; otherwise a random number is appended to choose a
    // variant.
    if (stem.empty() || !SoundManager::SOUND_MANAGER) return;
    std::string name = std::string(stem) + std::to_string(engine::Random::Range(1, 5));
    SoundManager::SOUND_MANAGER->PlayAudio(name, 0.2f, engine::Random::Range(0.9f, 1.1f));
}

void PlayerIO::SetHotbarBlock(int block) {
    if (block == 0) block = 1;
    // A block already on the bar is selected where it is instead of being stored twice; otherwise
    // it overwrites the current slot.
    int slot = GetHotbarSlotWith(block);
    if (slot < 0) {
        hotbarBlocks[static_cast<size_t>(currentSlot)] = static_cast<uint8_t>(block);
        slot = currentSlot;
    }
    OnSlotCheck(slot);
    Debug::Log(std::to_string(block));
}

void PlayerIO::OnSlotCheck(int slots) {
    // Clamping keeps currentSlot a valid index for hotbarBlocks: -1 becomes 0 and 12 becomes 8.
    // The selection changes even in a scene without an indicator.
    currentSlot = std::clamp(slots, 0, 8);
    if (!indicator) return;
    glm::vec3 p = indicator->localPosition();
    p.x = indicatorXPositions[static_cast<size_t>(currentSlot)];
    indicator->setLocalPosition(p);
}

void PlayerIO::OnButtonClick(int index) {
    Debug::Log("点击了需要选中的按钮" + std::to_string(index));
    // Unlike OnSlotCheck, a button index out of range is refused, not clamped, and an empty slot
    // cannot be selected this way.
    if (index < 0 || index >= 9) {
        Debug::LogWarning("无效的按钮索引: " + std::to_string(index));
        return;
    }
    uint8_t block = hotbarBlocks[static_cast<size_t>(index)];
    if (block == 0) {
        Debug::Log("该槽位没有物品");
        return;
    }
    OnSlotCheck(index);
    Debug::Log("已选中物品: " + std::to_string(block) + " (槽位 " + std::to_string(index) + ")");
}

bool PlayerIO::HotbarContainsBlock(uint8_t b) const { return GetHotbarSlotWith(b) >= 0; }

int PlayerIO::GetHotbarSlotWith(int b) const {
    // The first match wins when a block is held twice; -1 means it is not on the bar.
    for (size_t i = 0; i < hotbarBlocks.size(); ++i)
        if (hotbarBlocks[i] == b) return static_cast<int>(i);
    return -1;
}

void PlayerIO::OnBlocksClick() {
    if (!Constant::instance) return;
    engine::Ref<engine::GameObject> panel = inventory;
    // The panel is shown only from the callback, which holds its own reference to it and does not
    // use this object.
    Constant::instance->openVideo([panel] {
        if (panel) panel->SetActive(true);
    });
}

void PlayerIO::CloseInventory() {
    SetShown(inventory, false);
    // PlayerController tests this flag as well as the panel's visibility, so both must be cleared
    // before walking resumes.
    if (auto* controller = engine::FindObjectOfType<PlayerController>()) controller->controlsEnabled = true;
}

void PlayerIO::GeneratePickUp(const glm::vec3& position, const std::string& itemName) {
    // An empty name means the block drops nothing.
    if (!cubePre || itemName.empty()) return;
    engine::GameObject* drop = engine::Instantiate(cubePre, position, glm::quat(1, 0, 0, 0));
    if (auto* pickup = drop->GetComponent<Pickupable>()) pickup->itemName = itemName;
}

void PlayerIO::UpdateWhite() {
    // The held press while the player manager reports one, else the crosshair.
    glm::vec2 point = showBreakIndicator ? currentBreakPosition : glm::vec2(0);
    RaycastHit hit;
    glm::vec3 cameraPos;
    if (Blocked() || !world || !CastChunkRay(point, hit, cameraPos)) {
        // Hides the removal marker only; retAdd keeps its last position.
        SetShown(retDel, false);
        return;
    }
    glm::ivec3 f = FrontCell(hit, world.get());
    SetShown(retDel, true);
    // When the cell before the face holds a block that needs support, that block is marked instead
    // of the one behind it which the ray struck.
    glm::ivec3 target = blocks::Facts(world->GetBlock(f.x, f.y, f.z)).needsSupport ? f : HitCell(hit, world.get());
    if (retDel) retDel->transform()->setPosition(CellCentre(target));
    if (retAdd) retAdd->transform()->setPosition(CellCentre(f));
}
