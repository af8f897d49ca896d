#pragma once
// The player's state in the game scene: vitals (the player's PlayerInfo), the press gesture on
// the play area (a tap strikes, a held press mines the block under the finger with a progress
// ring), the mining times, the rescue request.
#include <map>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "survival/PlayerInfo.h"

class New_PlayerManager : public engine::Component, public PlayerInfo {
public:
    static inline engine::Ref<New_PlayerManager> instance;

    int _blood = 100;
    int _attack = 1;
    int _defense = 0;
    int _currentBlood = 0;  // encoded as PlayerInfoExtensions reads it: 0 unset, -99999 dead
    float maxSatiety = 100;
    float curSatiety = 100;
    float liveTime_minute = 0, liveTime_second = 0;
    bool canAttack = true;
    engine::Ref<engine::ui::Image> progressImg;
    engine::Ref<engine::GameObject> progressFa;
    float timer = 0;
    bool isLongPressTriggered = false;
    bool shouldShowBreakIndicator = false;
    glm::vec2 currentTouchPos{0};
    glm::vec2 lastTouchPos{0};
    int activeTouchId = -1;
    float longPressThreshold = 0.2f;
    std::map<int, float> blockMiningTimes;
    int currentTargetBlockId = -1;
    bool needHelp = false;

    int blood() const override { return _blood; }
    int attack() const override { return _attack; }
    int defense() const override { return _defense; }
    int currentBlood() const override { return _currentBlood; }
    void setCurrentBlood(int value) override { _currentBlood = value; }

    void Awake() override;
    void Update() override;

    float GetBlockMiningTime(int blockId) const;
    float GetWeaponExcavateSpeed() const { return 1; }
    float GetCurrentMiningTime();
    // The melee tap; creatures arrive with their own subsystem, until then it only re-arms.
    void OnClickScene();
    // Drops the press in progress: its timer, target block and progress ring.
    void ResetTargetBlock();
    // The rescue: the controller puts the player back at the start point.
    void ReturnToStart();
    // Stores the player's vitals and survival clock in survival mode.
    void SaveGame();

private:
    enum class Next { Hold, Idle };
    Next TouchGesture();
    Next MouseGesture();
    void HoldStep();
    void IdleStep();
    void PublishStep();
    void StopTracking();
    void ShowProgress(bool shown);
    bool InPlayBand(glm::vec2 screenPoint) const;
};
