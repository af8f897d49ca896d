/*
 * Leads the player through a fixed chain of missions, one index at a time. Update runs the check
 * for the current index; a check that succeeds calls CompleteCurrentMission, which advances and
 * saves the index before the panel slides out and back. isAnimating guards that slide: it holds
 * back the tip's countdown and keeps a second completion from starting another. Progress lives in
 * the settings, so Start loads it before showing the tip.
 */
#include "ui/Mission.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Time.h"
#include "engine/settings/Settings.h"
#include "items/New_BagManager.h"
#include "survival/New_PlayerManager.h"
#include "ui/LocalizationManager.h"

using engine::Settings;

namespace {

// The order must match the flag arrays in LoadMissionProgress and SaveMissionProgress, which pair
// flags and keys by position.
const char* const kFlagKeys[] = {"HasCraftedWoodSword", "HasEquippedWeapon", "HasRawMeat", "HasCraftedCookedMeat",
                                 "HasEatenFood"};
// The line of each mission, then the one shown once all are done.
const char* const kLineKeys[] = {"mission.wood", "mission.sword", "mission.equip", "mission.meat",
                                 "mission.cook", "mission.eat", "mission.done"};

int Count(const std::string& item) {
    return New_BagManager::instance ? New_BagManager::instance->GetItemCount(item) : 0;
}

}  // namespace

void Mission::Start() {
    if (missionUI) {
        missionUIRect = missionUI->GetComponent<engine::ui::RectTransform>();
        if (missionUIRect) originalPosition = missionUIRect->anchoredPosition;
    }
    LoadMissionProgress();
    // A negative value means no sample yet, so the first satiety check only records a value to
    // compare with.
    lastFrameSatiety = -1;
    UpdateMissionTip();
}

void Mission::Update() {
    CheckMissionProgress();
    if (!isShowingTip || isAnimating) return;
    // UpdateMissionTip refills the timer, so the tip runs out only once the checks stop calling
    // it, as after the last mission.
    tipTimer -= engine::Time::deltaTime;
    if (tipTimer > 0) return;
    isShowingTip = false;
    if (missionUI) missionUI->SetActive(false);
}

void Mission::CheckMissionProgress() {
    switch (currentMissionIndex) {
        case 0: CheckCollectWood(); break;
        case 1: CheckCraftWoodSword(); break;
        case 2: CheckEquipWeapon(); break;
        case 3: CheckCollectRawMeat(); break;
        case 4: CheckCraftCookedMeat(); break;
        case 5: CheckEatFood(); break;
        default: break;
    }
}

void Mission::CheckCollectWood() {
    if (!New_BagManager::instance) return;
    woodCollected = Count("木头");
    UpdateMissionTip();
    if (woodCollected >= WOOD_TARGET) CompleteCurrentMission();
}

void Mission::CheckHasItem(const std::string& item, bool& flag) {
    if (!flag && Count(item) > 0) {
        // flag refers to the caller's member and must be set first, because CompleteCurrentMission
        // saves all the flags straight away.
        flag = true;
        CompleteCurrentMission();
    }
    UpdateMissionTip();
}

void Mission::CheckCraftWoodSword() { CheckHasItem("木剑", hasCraftedWoodSword); }
void Mission::CheckCollectRawMeat() { CheckHasItem("生肉", hasRawMeat); }
void Mission::CheckCraftCookedMeat() { CheckHasItem("熟肉", hasCraftedCookedMeat); }

void Mission::CheckEquipWeapon() {
    auto* player = New_PlayerManager::instance.get();
    if (player && player->weapon && !hasEquippedWeapon) {
        hasEquippedWeapon = true;
        CompleteCurrentMission();
    }
    UpdateMissionTip();
}

void Mission::CheckEatFood() {
    if (hasEatenFood) return;
    if (auto* player = New_PlayerManager::instance.get()) {
        if (lastFrameSatiety < 0) {
            lastFrameSatiety = player->curSatiety;
            return;
        }
        // Eating shows as a rise between two checks: 60, 59, 65 completes the mission at 65, while
        // the drop to 59 only moves the comparison value.
        if (player->curSatiety > lastFrameSatiety && !hasEatenFood) {
            hasEatenFood = true;
            CompleteCurrentMission();
        }
        lastFrameSatiety = player->curSatiety;
    }
    UpdateMissionTip();
}

void Mission::CompleteCurrentMission() {
    ++currentMissionIndex;
    // Saving comes before the early return, so a mission completed during a running slide is still
    // stored.
    SaveMissionProgress();
    if (isAnimating) return;
    isAnimating = true;
    // Ends a BlinkText still running from the previous mission, which would otherwise toggle the
    // label during the slide.
    StopAllRoutines();
    StartRoutine(SlideOutAndIn());
}

// A key never stored reads as 0, so a new game starts at the first mission with all flags false.
void Mission::LoadMissionProgress() {
    currentMissionIndex = Settings::GetInt("MissionIndex", 0);
    woodCollected = Settings::GetInt("WoodCollected", 0);
    bool* flags[] = {&hasCraftedWoodSword, &hasEquippedWeapon, &hasRawMeat, &hasCraftedCookedMeat, &hasEatenFood};
    for (size_t i = 0; i < 5; ++i) *flags[i] = Settings::GetInt(kFlagKeys[i], 0) == 1;
}

void Mission::SaveMissionProgress() {
    Settings::SetInt("MissionIndex", currentMissionIndex);
    Settings::SetInt("WoodCollected", woodCollected);
    bool flags[] = {hasCraftedWoodSword, hasEquippedWeapon, hasRawMeat, hasCraftedCookedMeat, hasEatenFood};
    for (size_t i = 0; i < 5; ++i) Settings::SetInt(kFlagKeys[i], flags[i] ? 1 : 0);
    // A completed mission must not stall its frame on the disk; a failure shows as the save notice.
    Settings::SaveInBackground();
}

// Fields and stored keys are cleared together; with the keys left in place, the next Start would
// load the old progress.
void Mission::ResetMission() {
    hasCraftedWoodSword = hasEquippedWeapon = hasRawMeat = hasCraftedCookedMeat = hasEatenFood = false;
    currentMissionIndex = 0;
    woodCollected = 0;
    Settings::DeleteKey("MissionIndex");
    Settings::DeleteKey("WoodCollected");
    for (const char* key : kFlagKeys) Settings::DeleteKey(key);
    Settings::SaveInBackground();
    UpdateMissionTip();
}

void Mission::UpdateMissionTip() {
    if (!missionUI) return;
    missionUI->SetActive(true);
    UpdateMissionContent();
    isShowingTip = true;
    tipTimer = TIP_DURATION;
}

int Mission::ShownProgress() const {
    switch (currentMissionIndex) {
        case 0: return woodCollected;
        case 1: return Count("木剑");
        case 2: return hasEquippedWeapon;
        case 3: return hasRawMeat;
        case 4: return hasCraftedCookedMeat;
        case 5: return hasEatenFood;
        default: return 0;
    }
}

std::string Mission::MissionText() const {
    // Index 6, one past the last mission, is still valid and shows the closing line; anything
    // outside 0 to 6 gives an empty text.
    if (currentMissionIndex < 0 || currentMissionIndex >= static_cast<int>(std::size(kLineKeys))) return "";
    return FormatText(Localize(kLineKeys[currentMissionIndex]),
                      {std::to_string(ShownProgress()), std::to_string(WOOD_TARGET)});
}

void Mission::UpdateMissionContent() {
    if (missionTipText)
        missionLine_.Show(*missionTipText, {currentMissionIndex, ShownProgress()}, [this] { return MissionText(); });
    if (missionIcon && !missionIcons.empty() && currentMissionIndex >= 0 &&
        currentMissionIndex < static_cast<int>(missionIcons.size()))
        missionIcon->sprite = missionIcons[static_cast<size_t>(currentMissionIndex)];
}

engine::Routine Mission::Slide(glm::vec2 from, glm::vec2 to) {
    for (float elapsed = 0; elapsed < slideDuration;) {
        elapsed += engine::Time::deltaTime;
        // The cap keeps a long last frame from overshooting: an elapsed time of 1.1 times
        // slideDuration counts as 1, which is exactly the target.
        if (missionUIRect) missionUIRect->anchoredPosition = glm::mix(from, to, std::min(elapsed / slideDuration, 1.0f));
        co_await engine::NextFrame();
    }
    if (missionUIRect) missionUIRect->anchoredPosition = to;
}

engine::Routine Mission::SlideOutAndIn() {
    if (!missionUIRect) {
        isAnimating = false;  // nothing to slide: the panel must still count down and hide
        co_return;
    }
    glm::vec2 start = missionUIRect->anchoredPosition;
    glm::vec2 end = start + glm::vec2(-slideDistance, 0);
    co_await Slide(start, end);
    UpdateMissionContent();
    co_await engine::WaitForSeconds(0.1f);
    // Returns to originalPosition rather than start, so a displacement cannot build up across
    // slides.
    co_await Slide(end, originalPosition);
    isShowingTip = true;
    isAnimating = false;
    tipTimer = TIP_DURATION;
    StartRoutine(BlinkText());
}

engine::Routine Mission::BlinkText() {
    // Six toggles at 0.15 seconds blink for about 0.9 seconds; the line after the loop leaves the
    // label visible whatever its state was before.
    for (int n = 0; n < 6; ++n) {
        if (missionTipText) missionTipText->setEnabled(!missionTipText->enabled());
        co_await engine::WaitForSeconds(0.15f);
    }
    if (missionTipText) missionTipText->setEnabled(true);
}
