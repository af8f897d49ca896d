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
#include "items/New_BagManager.h"
#include "player/PlayerIO.h"
#include "world/BlockFacts.h"
#include "world/World.h"

using engine::Input;
using engine::TouchPhase;
using engine::ui::EventSystem;

namespace {
bool Creative() { return engine::Settings::GetInt("GameMode", 0) == 1; }
}  // namespace

void New_PlayerManager::Awake() {
    instance = this;
    for (int id = 0; id < 256; ++id) blockMiningTimes[id] = blocks::MiningTime(id);
}

float New_PlayerManager::GetBlockMiningTime(int blockId) const {
    auto it = blockMiningTimes.find(blockId);
    return it == blockMiningTimes.end() ? blocks::kDefaultMiningTime : it->second;
}

float New_PlayerManager::GetCurrentMiningTime() {
    if (Creative()) return 0.3f;
    if (currentTargetBlockId == -1) {
        engine::Camera* cam = engine::Camera::main();
        engine::RaycastHit hit;
        int mask = ~engine::LayerMask::GetMask("Ignore Raycast", "PLAYER");
        if (cam && engine::Physics::Raycast(cam->ScreenPointToRay(glm::vec3(currentTouchPos, 0)), hit, 5, mask) &&
            hit.collider && hit.collider->CompareTag("Chunk")) {
            glm::vec3 p = hit.point - hit.normal * 0.5f;
            if (World* world = World::currentWorld.get())
                currentTargetBlockId = world->GetBlock(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)),
                                                       static_cast<int>(std::floor(p.z)) + 1) & 0xFF;
        }
    }
    return std::max(GetBlockMiningTime(currentTargetBlockId) / GetWeaponExcavateSpeed(), 0.1f);
}

void New_PlayerManager::OnClickScene() { canAttack = true; }

void New_PlayerManager::ResetTargetBlock() {
    currentTargetBlockId = -1;
    timer = 0;
    isLongPressTriggered = false;
    shouldShowBreakIndicator = false;
    ShowProgress(false);
}

void New_PlayerManager::SaveGame() {
    if (Creative()) return;
    engine::Settings::SetFloat("PlayerBlood", static_cast<float>(_blood));
    engine::Settings::SetFloat("PlayerSatiety", curSatiety);
    engine::Settings::SetFloat("LiveTime_S", liveTime_second);
    engine::Settings::SetFloat("LiveTime_M", liveTime_minute);
}

void New_PlayerManager::ReturnToStart() {
    if (Constant::instance) Constant::instance->changeState(1);
    needHelp = true;
    engine::Time::timeScale = 1;
}

bool New_PlayerManager::InPlayBand(glm::vec2 p) const {
    float f = p.x / static_cast<float>(engine::Screen::width);
    return f > 0.2f && f < 0.8f;
}

void New_PlayerManager::ShowProgress(bool shown) {
    if (progressFa) progressFa->SetActive(shown);
}

void New_PlayerManager::StopTracking() { activeTouchId = -1; }

void New_PlayerManager::Update() {
    Next next = Input::touchCount() > 0 ? TouchGesture() : MouseGesture();
    if (next == Next::Hold) {
        HoldStep();
    } else {
        IdleStep();
    }
    PublishStep();
}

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
                ResetTargetBlock();
                StopTracking();
                seen = true;
            }
            continue;
        }
        float m = GetCurrentMiningTime();
        if (!isLongPressTriggered && timer < m) OnClickScene();
        ResetTargetBlock();
        StopTracking();
        seen = true;
    }
    if (!seen && activeTouchId != -1) {
        ResetTargetBlock();
        StopTracking();
    }
    return held ? Next::Hold : Next::Idle;
}

New_PlayerManager::Next New_PlayerManager::MouseGesture() {
    if (activeTouchId != -1) {
        ResetTargetBlock();
        StopTracking();
    }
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
        if (!isLongPressTriggered) {
            New_BagManager* bag = New_BagManager::instance.get();
            if (bag && bag->io) bag->io->PlaceBlock(0, currentTouchPos.x, currentTouchPos.y);
            isLongPressTriggered = true;
        }
        fill = 1;
    } else {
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
    bag->io->showBreakIndicator = shouldShowBreakIndicator;
    bag->io->currentBreakPosition = currentTouchPos;
}
