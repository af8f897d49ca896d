/*
 * Turns key presses and wheel movement into quick-bar selection and panel toggles. Start hands the
 * pause menu a callback, so closing the top panel is driven by that menu through CloseTopPanel,
 * while Update handles the other keys itself.
 */
#include "survival/SurvivalKeys.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "items/New_BagManager.h"
#include "items/New_BagSolt.h"
#include "survival/New_PlayerManager.h"
#include "ui/PauseMenu.h"

using engine::Input;
using engine::KeyCode;

namespace {

// Gives nullptr for a missing bag or bar, an index out of range and a slot with no child, so
// callers need no bounds checks.
New_BagSolt* QuickSlot(int index) {
    New_BagManager* bag = New_BagManager::instance.get();
    if (!bag || !bag->quickBar_tra || index < 0 || index >= bag->quickBar_tra->childCount()) return nullptr;
    engine::Transform* slot = bag->quickBar_tra->GetChild(index);
    return slot->childCount() > 0 ? slot->GetChild(0)->gameObject()->GetComponent<New_BagSolt>() : nullptr;
}

bool MenuOpen() { return PauseMenu::pauseMenu && PauseMenu::pauseMenu->paused; }

bool CloseIfShown(engine::GameObject* panel) {
    if (!panel || !panel->activeSelf()) return false;
    panel->SetActive(false);
    return true;
}

}  // namespace

void SurvivalKeys::Start() {
    engine::Ref<SurvivalKeys> self = this;
    if (PauseMenu::pauseMenu) PauseMenu::pauseMenu->closeTopPanel = [self] { return self && self->CloseTopPanel(); };
}

// Tests the panels in a fixed order and closes at most one per call; true tells the caller that
// the request was used up, even when the death panel stays.
bool SurvivalKeys::CloseTopPanel() {
    if (MenuOpen()) return false;  // the menu is on top: Escape closes it
    if (deathCanvas && deathCanvas->childCount() > 0) return true;  // only its own buttons leave it
    New_BagManager* bag = New_BagManager::instance.get();
    New_PlayerManager* player = New_PlayerManager::instance.get();
    if (bag && CloseIfShown(bag->ad_GetWeaponPanle.get())) {
        bag->ChangeTime(1);
        return true;
    }
    if (player && CloseIfShown(player->adGetHp_obj.get())) {
        if (bag) bag->ChangeTime(1);
        return true;
    }
    // The item details count only while the bag or crafting panel is shown; left active without
    // them, they would use up a call.
    if (bag && bag->itemInfor_obj && bag->itemInfor_obj->activeSelf() && (bag->BagShown() || (craftPanel && craftPanel->activeSelf()))) {
        bag->itemInfor_obj->SetActive(false);
        return true;
    }
    if (CloseIfShown(craftPanel.get())) return true;
    if (bag && bag->BagShown()) {
        bag->OpenBag();
        return true;
    }
    return false;
}

int SurvivalKeys::SelectedSlot() const {
    for (int i = 0;; ++i) {
        New_BagSolt* slot = QuickSlot(i);
        if (!slot) return -1;
        if (slot->beSelect) return i;
    }
}

void SurvivalKeys::SelectSlot(int index) {
    if (New_BagSolt* slot = QuickSlot(index)) slot->SelectItem();
}

void SurvivalKeys::Update() {
    New_BagManager* bag = New_BagManager::instance.get();
    if (!bag || MenuOpen()) return;
    // A digit beyond the bar's last slot does nothing, because QuickSlot rejects the index.
    for (int i = 0; i < 9; ++i)
        if (Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + i))) SelectSlot(i);
    float wheel = Input::mouseScrollDelta().y;
    if (wheel != 0 && bag->quickBar_tra) {
        int count = bag->quickBar_tra->childCount();
        // Adding count lets the selection wrap both ways: with 8 slots, a positive scroll from
        // slot 0 gives (0 - 1 + 8) % 8 = 7, and a negative one from slot 7 gives 16 % 8 = 0.
        int next = (SelectedSlot() + (wheel < 0 ? 1 : -1) + count) % count;
        SelectSlot(next);
    }
    if (Input::GetKeyDown(KeyCode::B) || Input::GetKeyDown(KeyCode::Tab)) bag->OpenBag();
    if (Input::GetKeyDown(KeyCode::C) && craftPanel) craftPanel->SetActive(!craftPanel->activeSelf());
}
