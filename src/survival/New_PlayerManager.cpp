/*
 * Runs the player's press gesture and survival state frame by frame. Update turns touch or mouse
 * input into a hold or an idle step, publishes the result to the bag's io and then, outside
 * creative play and once the world is ready, drains satiety and adjusts health. The gesture and
 * hold steps share timer, currentTargetBlockId and isLongPressTriggered, which ResetTargetBlock
 * clears together. Start either restores a saved player or sets up and saves a new one.
 */
#include "survival/New_PlayerManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"
#include "engine/settings/Settings.h"
#include "engine/ui/EventSystem.h"
#include "host/Constant.h"
#include "engine/core/Random.h"
#include "engine/platform/Debug.h"
#include "items/BagItem_Armor.h"
#include "items/BagItem_Weapon.h"
#include "items/ItemInfor_Armor.h"
#include "items/ItemInfor_Weapon.h"
#include "items/New_BagManager.h"
#include "survival/Melee.h"
#include "survival/PlayerInfoExtensions.h"
#include "survival/WeaponManager.h"
#include "ui/LocalizationManager.h"
#include "player/PlayerIO.h"
#include "world/BlockFacts.h"
#include "world/World.h"

using engine::Input;
using engine::TouchPhase;
using engine::ui::EventSystem;

namespace {
bool Creative() { return engine::Settings::GetInt("GameMode", 0) == 1; }
}  // namespace

// Nothing drains, heals or pauses the game while the world is still being made.
bool WorldReady() {
    World* world = World::currentWorld.get();
    return !world || world->worldInitialized;
}

// Fills the table for block ids 0 to 255. An id outside it, such as the -1 that stands for no
// target, gets the default time in GetBlockMiningTime.
void New_PlayerManager::Awake() {
    instance = this;
    for (int id = 0; id < 256; ++id) blockMiningTimes[id] = blocks::MiningTime(id);
}

float New_PlayerManager::GetBlockMiningTime(int blockId) const {
    auto it = blockMiningTimes.find(blockId);
    return it == blockMiningTimes.end() ? blocks::kDefaultMiningTime : it->second;
}

void New_PlayerManager::Start() {
    curSatiety = maxSatiety;
    weapon = Armor_head = Armor_body = nullptr;
    New_BagManager* bag = New_BagManager::instance.get();
    if (Creative()) {
        if (bag) {
            bag->maxBagNum = 18;
            bag->LockSlotsBeyondCapacity();
        }
        return;
    }
    StartRoutine(IE_CreateAdWeapon());
    // The presence of the key, not its value, tells a continued game from a first one.
    if (engine::Settings::HasKey("FirstStartGame")) {
        engine::Debug::Log("继续游戏，读取数据");
        LoadGame();
        if (bag) {
            bag->LoadItem();
            bag->UpdatePlayerAttribute();
        }
        return;
    }
    engine::Settings::SetInt("FirstStartGame", 1);
    engine::Settings::SetInt("maxQuickGrid", 8);
    engine::Settings::SetInt("maxBagGrid", 20);
    curSatiety = maxSatiety;
    if (bag) {
        bag->maxQuickBarNum = 8;
        bag->maxBagNum = 20;
        bag->LockSlotsBeyondCapacity();
        auto axe = std::make_shared<BagItem_Weapon>("斧头", 1);
        bag->AddItem(axe);
        axe->Use(true);
    }
    // Saved at once because the key set above sends the next Start through LoadGame, which reads
    // these values.
    SaveGame();
}

namespace {
// Looks the item up in the bag's catalogue by name and casts the entry to the wanted kind. The
// result is null without an item or a bag, for an unknown name and for an entry of another kind,
// so each caller has a fallback.
template <class Info>
std::shared_ptr<Info> Definition(const std::shared_ptr<BagItem>& item) {
    New_BagManager* bag = New_BagManager::instance.get();
    if (!item || !bag) return nullptr;
    return std::dynamic_pointer_cast<Info>(bag->GetItemInform(item->itemName));
}
}  // namespace

float New_PlayerManager::GetWeaponExcavateSpeed() const {
    auto info = Definition<ItemInfor_Weapon>(weapon);
    // GetCurrentMiningTime divides by this, so a speed of zero or less counts as 1.
    return info && info->excavateSpeed > 0 ? info->excavateSpeed : 1;
}

float New_PlayerManager::GetAddAttack() const {
    auto info = Definition<ItemInfor_Weapon>(weapon);
    return info ? info->attack : 0;
}

float New_PlayerManager::GetAddDefense() const {
    float total = 0;
    for (const auto* slot : {&Armor_body, &Armor_head})
        if (auto info = Definition<ItemInfor_Armor>(*slot)) total += info->defense;
    return total;
}

void New_PlayerManager::UpdateHp() {
    if (hpImg) hpImg->fillAmount = static_cast<float>(PlayerInfoExtensions::GetCurrentBlood(*this)) / static_cast<float>(_blood);
}

void New_PlayerManager::UpdateSatiety() {
    if (satietyImg) satietyImg->fillAmount = curSatiety / maxSatiety;
}

// Satiety drives health. A full 100 drains at 0.05 a second, so it takes 1000 seconds to fall to
// 50 and 2000 to run out. From 50 up the player regains a point each second, below zero one is
// lost every four seconds, and in between neither timer advances.
void New_PlayerManager::SurvivalStep() {
    const float dt = engine::Time::deltaTime;
    UpdateHp();
    if (curSatiety > 0) curSatiety -= 0.05f * dt;
    UpdateSatiety();
    if (curSatiety < 0) {
        noSatietyTimer += dt;
        if (noSatietyTimer >= 4) {
            noSatietyTimer = 0;
            PlayerInfoExtensions::OnDamage(*this, 1, true);
        }
    } else if (curSatiety >= 50) {
        satiety50Timer += dt;
        if (satiety50Timer >= 1) {
            satiety50Timer = 0;
            // A negative hit heals. At full health this goes to 101 and the next line takes the
            // point back, so 100 remains the limit.
            PlayerInfoExtensions::OnDamage(*this, -1, true);
            if (PlayerInfoExtensions::GetCurrentBlood(*this) > _blood) PlayerInfoExtensions::OnDamage(*this, 1, true);
        }
    }
    LowHealthStep(dt);
    liveTime_second += dt;
    if (liveTime_second >= 60) {
        liveTime_second = 0;
        liveTime_minute += 1;
    }
    ShowLiveTime();
}

// Health at or below 40 percent, 40 of 100, opens the offer once and pauses the game.
// canShowAdGetHp stays false until health is above that line again, so the offer isn't reopened
// every frame.
void New_PlayerManager::LowHealthStep(float dt) {
    if (0.4f * static_cast<float>(_blood) >= static_cast<float>(PlayerInfoExtensions::GetCurrentBlood(*this))) {
        if (canShowAdGetHp) {
            canShowAdGetHp = false;
            if (adGetHp_obj) adGetHp_obj->SetActive(true);
            engine::Time::timeScale = 0;
        }
        if (!hpImg) return;
        float alpha = hpImg->color.a;
        // The bar pulses: alpha changes by one a second and turns round near 0.1 and 0.9. Between
        // these limits hpImgAdd keeps the direction of the frame before.
        if (alpha >= 0.9f) {
            hpImgAdd = false;
        } else if (alpha <= 0.1f) {
            hpImgAdd = true;
        }
        hpImg->color.a = alpha + (hpImgAdd ? dt : -dt);
        return;
    }
    canShowAdGetHp = true;
    // Health came back while the offer stood (a revive, a refill): it has nothing left to offer.
    if (adGetHp_obj && adGetHp_obj->activeSelf()) {
        adGetHp_obj->SetActive(false);
        engine::Time::timeScale = 1;
    }
    if (hpImg && hpImg->color.a < 1) hpImg->color.a = 1;
}

void New_PlayerManager::ShowLiveTime() {
    if (!liveTime_text) return;
    const NumberedLine::Numbers shown{static_cast<int>(liveTime_minute), static_cast<int>(liveTime_second)};
    liveTimeLine_.Show(*liveTime_text, shown, [&] {
        return FormatText(Localize("hud.liveTime"), {std::to_string(shown[0]), std::to_string(shown[1])});
    });
}

engine::Routine New_PlayerManager::IE_CreateAdWeapon() {
    for (;;) {
        co_await engine::WaitForSeconds(20);
        CreateAdWeapon();
    }
}

void New_PlayerManager::CreateAdWeapon() {
    if (adWeaponList.empty()) return;
    const auto& pick = adWeaponList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(adWeaponList.size())))];
    glm::vec3 at = transform()->position() + glm::vec3(0, 20, 0) + transform()->forward() * 20.0f;
    engine::Instantiate(pick, at, glm::quat(1, 0, 0, 0));
}

void New_PlayerManager::LoadGame() {
    New_BagManager* bag = New_BagManager::instance.get();
    // Restores one slot from its saved name. Each failed lookup returns before the image is
    // touched, so the picture changes only together with a filled slot.
    auto equip = [bag](const char* key, engine::Ref<engine::ui::Image> image, auto make) -> std::shared_ptr<BagItem> {
        std::string name = engine::Settings::GetString(key);
        if (name.empty() || !bag) return nullptr;
        auto info = bag->GetItemInform(name);
        if (!info) return nullptr;  // a name the catalogue no longer knows: the slot stays empty
        if (image) {
            image->color = engine::Color::white();
            image->sprite = info->itemSprite;
        }
        return make(name);
    };
    weapon = equip("E_Weapon", bag ? bag->weaponImg : nullptr, [](const std::string& n) { return std::make_shared<BagItem_Weapon>(n, 1); });
    if (weapon && WeaponManager::instance) {
        auto info = Definition<ItemInfor_Weapon>(weapon);
        WeaponManager::instance->EquipNewWeapon(info ? info->weaponPre : engine::Template{});
    }
    auto armor = [](const std::string& n) { return std::make_shared<BagItem_Armor>(n, 1); };
    Armor_head = equip("E_Armor_head", bag ? bag->armorHeadImg : nullptr, armor);
    Armor_body = equip("E_Armor_body", bag ? bag->armorBodyImg : nullptr, armor);
    PlayerInfoExtensions::SetBool(*this, static_cast<int>(engine::Settings::GetFloat("PlayerBlood")));
    curSatiety = engine::Settings::GetFloat("PlayerSatiety");
    liveTime_second = engine::Settings::GetFloat("LiveTime_S");
    liveTime_minute = engine::Settings::GetFloat("LiveTime_M");
    ShowLiveTime();
}

// The block under the finger is found by a ray and kept in currentTargetBlockId until the press is
// reset; a miss leaves -1, so the next call tries again. A block time of 3 with a digging speed of
// 2 gives 1.5 seconds, and 0.1 is the least. currentTouchPos has to be set before the call.
float New_PlayerManager::GetCurrentMiningTime() {
    if (Creative()) return 0.3f;
    if (currentTargetBlockId == -1) {
        engine::Camera* cam = engine::Camera::main();
        engine::RaycastHit hit;
        int mask = ~engine::LayerMask::GetMask("Ignore Raycast", "PLAYER");
        if (cam && engine::Physics::Raycast(cam->ScreenPointToRay(glm::vec3(currentTouchPos, 0)), hit, 5, mask) &&
            hit.collider && hit.collider->CompareTag("Chunk")) {
            if (World* world = World::currentWorld.get()) {
                glm::ivec3 c = PlayerIO::HitCell(hit, world);
                currentTargetBlockId = world->GetBlock(c.x, c.y, c.z);
            }
        }
    }
    return std::max(GetBlockMiningTime(currentTargetBlockId) / GetWeaponExcavateSpeed(), 0.1f);
}

void New_PlayerManager::OnClickScene() {
    if (canAttack) {
        int damage = static_cast<int>(static_cast<float>(_attack) + GetAddAttack());
        // The sum was cut to a whole number and is raised to at least 1: 1 + 0.5 strikes for 1, 1
        // + 4 for 5.
        StrikeCreatures(*transform(), damage < 2 ? 1 : damage);
    }
    canAttack = true;
}

// activeTouchId is left alone, so a finger that moved keeps its press while its count restarts;
// ending a touch takes StopTracking as well.
void New_PlayerManager::ResetTargetBlock() {
    currentTargetBlockId = -1;
    timer = 0;
    isLongPressTriggered = false;
    shouldShowBreakIndicator = false;
    ShowProgress(false);
}

void New_PlayerManager::SaveGame() {
    if (New_BagManager::instance) New_BagManager::instance->SaveItem();
    if (Creative()) return;
    if (weapon) engine::Settings::SetString("E_Weapon", weapon->itemName);
    if (Armor_head) engine::Settings::SetString("E_Armor_head", Armor_head->itemName);
    if (Armor_body) engine::Settings::SetString("E_Armor_body", Armor_body->itemName);
    engine::Settings::SetFloat("PlayerBlood", static_cast<float>(_blood));
    engine::Settings::SetFloat("PlayerSatiety", curSatiety);
    engine::Settings::SetFloat("LiveTime_S", liveTime_second);
    engine::Settings::SetFloat("LiveTime_M", liveTime_minute);
}

void New_PlayerManager::OnSave() {
    if (!Creative()) SaveGame();
}

void New_PlayerManager::ReturnToStart() {
    if (Constant::instance) Constant::instance->changeState(1);
    needHelp = true;
    engine::Time::timeScale = 1;
}

// Accepts the middle 60 percent of the width, edges excluded: on a screen 1000 wide, x between 200
// and 800. Height isn't tested.
bool New_PlayerManager::InPlayBand(glm::vec2 p) const {
    float f = p.x / static_cast<float>(engine::Screen::width);
    return f > 0.2f && f < 0.8f;
}

void New_PlayerManager::ShowProgress(bool shown) {
    if (progressFa) progressFa->SetActive(shown);
}

void New_PlayerManager::StopTracking() { activeTouchId = -1; }

// The gesture runs before IdleStep clears the timer, because a release compares that timer with
// the mining time. PublishStep follows both, so the bag's io gets this frame's state. Touches take
// precedence over the mouse.
void New_PlayerManager::Update() {
    Next next = Input::touchCount() > 0 ? TouchGesture() : MouseGesture();
    if (next == Next::Hold) {
        HoldStep();
    } else {
        IdleStep();
    }
    PublishStep();
    if (!Creative() && WorldReady()) SurvivalStep();
}

// Follows one finger at a time and skips the others. Here seen means that the tracked finger
// turned up in this frame's list, and held that it still presses inside the band.
New_PlayerManager::Next New_PlayerManager::TouchGesture() {
    bool seen = false, held = false;
    for (const auto& t : Input::touches()) {
        if (t.phase == TouchPhase::Began && activeTouchId == -1 && !EventSystem::IsPointerOverGameObject(t.fingerId) &&
            InPlayBand(t.position)) {
            activeTouchId = t.fingerId;
            timer = 0;
            isLongPressTriggered = shouldShowBreakIndicator = false;
            currentTouchPos = lastTouchPos = t.position;
            currentTargetBlockId = -1;
        }
        if (t.fingerId != activeTouchId) continue;
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
            if (InPlayBand(t.position)) {
                if (t.phase == TouchPhase::Moved) ResetTargetBlock();  // a moving finger restarts the count
                lastTouchPos = currentTouchPos = t.position;
                held = seen = true;
            } else {
                // Leaving the band ends the press; the finger has to be lifted and put down again,
                // since tracking starts only at Began.
                ResetTargetBlock();
                StopTracking();
                seen = true;
            }
            continue;
        }
        // The press is over. The mining time is read before the reset, which would drop the target
        // block. With a time of 1.5 seconds, letting go after 0.8 still counts as a tap and
        // strikes, while a press that has mined doesn't.
        float m = GetCurrentMiningTime();
        if (!isLongPressTriggered && timer < m) OnClickScene();
        ResetTargetBlock();
        StopTracking();
        seen = true;
    }
    // The tracked finger vanished without an end phase. If activeTouchId kept its old id, no new
    // touch would be accepted.
    if (!seen && activeTouchId != -1) {
        ResetTargetBlock();
        StopTracking();
    }
    return held ? Next::Hold : Next::Idle;
}

// Differs from touch in one way: the button state is read afresh each frame, so a drag that leaves
// the band and returns while held begins a new count without another press.
New_PlayerManager::Next New_PlayerManager::MouseGesture() {
    if (activeTouchId != -1) {
        ResetTargetBlock();
        StopTracking();
    }
    // Without a press, a hold or a release there is nothing to do, and no need to ask the interface.
    if (!Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0) && !Input::GetMouseButtonUp(0)) return Next::Idle;
    glm::vec2 mouse(Input::mousePosition());
    bool overUi = EventSystem::IsPointerOverGameObject();
    if (Input::GetMouseButtonDown(0) && !overUi && InPlayBand(mouse)) {
        timer = 0;
        isLongPressTriggered = shouldShowBreakIndicator = false;
        currentTargetBlockId = -1;
        lastTouchPos = mouse;
    }
    if (Input::GetMouseButtonUp(0) && !overUi) {
        if (!isLongPressTriggered && timer < GetCurrentMiningTime()) OnClickScene();
        ResetTargetBlock();
    }
    if (!Input::GetMouseButton(0) || overUi) return Next::Idle;
    if (!InPlayBand(mouse)) {
        ResetTargetBlock();
        lastTouchPos = mouse;
        return Next::Idle;
    }
    if (mouse != lastTouchPos) ResetTargetBlock();
    lastTouchPos = currentTouchPos = mouse;
    return Next::Hold;
}

void New_PlayerManager::HoldStep() {
    timer += engine::Time::deltaTime;
    float m = GetCurrentMiningTime();
    if (timer < longPressThreshold) {
        shouldShowBreakIndicator = false;
        return;
    }
    shouldShowBreakIndicator = true;
    if (progressFa) {
        progressFa->transform()->setPosition(glm::vec3(currentTouchPos, progressFa->transform()->position().z));
        ShowProgress(true);
    }
    float fill;
    if (m <= timer) {
        // Mines once per press: the flag stays set until a movement or release resets it, so
        // holding still doesn't go on to the block behind.
        if (!isLongPressTriggered) {
            New_BagManager* bag = New_BagManager::instance.get();
            if (bag && bag->io) bag->io->PlaceBlock(0, currentTouchPos.x, currentTouchPos.y);
            isLongPressTriggered = true;
        }
        fill = 1;
    } else {
        // The ring starts empty when it appears: with m = 1.2 and timer = 0.7 it is half full.
        // Here m is above timer, and timer has reached the threshold of 0.2, so the divisor is
        // positive; change that threshold and this 0.2 together.
        fill = (timer - 0.2f) / (m - 0.2f);
    }
    if (progressImg) progressImg->fillAmount = fill;
}

void New_PlayerManager::IdleStep() {
    ShowProgress(false);
    if (activeTouchId != -1) return;
    timer = 0;
    isLongPressTriggered = shouldShowBreakIndicator = false;
}

void New_PlayerManager::PublishStep() {
    New_BagManager* bag = New_BagManager::instance.get();
    if (!bag || !bag->io) return;
    // Written on idle frames too, so the indicator also goes out when a press ends.
    bag->io->showBreakIndicator = shouldShowBreakIndicator;
    bag->io->currentBreakPosition = currentTouchPos;
}
