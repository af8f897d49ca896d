#pragma once
// The player's survival state in the game scene: vitals (the player's PlayerInfo), satiety and
// the survival clock, the equipped weapon and armour, the press gesture on the play area (a tap
// strikes, a held press mines the block under the finger with a progress ring), the mining
// times and the weapon's speed-up, the advertised weapon drop, saving and loading the player,
// and the rescue request.
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "items/BagItem.h"
#include "survival/PlayerInfo.h"
#include "ui/NumberedLine.h"

// True once the current world has placed the player (or when there is no world).
bool WorldReady();

class New_PlayerManager : public engine::Component, public PlayerInfo {
public:
    static inline engine::Ref<New_PlayerManager> instance;

    int _blood = 100;
    int _attack = 1;
    int _defense = 0;
    int _currentBlood = 0;  // encoded as PlayerInfoExtensions reads it: 0 unset, -99999 dead
    float maxSatiety = 100;
    float curSatiety = 100;
    std::shared_ptr<BagItem> weapon, Armor_head, Armor_body;
    bool canAttack = true;
    float noSatietyTimer = 0;
    float satiety50Timer = 0;
    float liveTime_minute = 0, liveTime_second = 0;
    bool hpImgAdd = false;
    bool canShowAdGetHp = true;
    engine::Ref<engine::ui::Image> hpImg, satietyImg;
    engine::Ref<engine::ui::Text> liveTime_text;
    engine::Ref<engine::GameObject> adGetHp_obj;
    std::vector<engine::Template> adWeaponList;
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
    void Start() override;
    void Update() override;
    // Every save point (autosave, going to the background, quit) keeps the bag and the player
    // with the world, as the pause menu's way out does.
    void OnSave() override;

    float GetBlockMiningTime(int blockId) const;
    // The equipped weapon's digging speed, 1 without one.
    float GetWeaponExcavateSpeed() const;
    float GetCurrentMiningTime();
    // The equipped weapon's attack, 0 without one.
    float GetAddAttack() const;
    // The equipped armour's defence, shown in the attribute text (not part of the damage rule).
    float GetAddDefense() const;
    // The melee tap: strikes every creature in front, then re-arms.
    void OnClickScene();
    void UpdateHp();
    void UpdateSatiety();
    // Drops the press in progress: its timer, target block and progress ring.
    void ResetTargetBlock();
    // The rescue: the controller puts the player back at the start point.
    void ReturnToStart();
    // Stores the bag, and in survival mode the equipment, vitals and survival clock.
    void SaveGame();
    void LoadGame();
    // Drops a random advertised weapon ahead of the player, 20 units up.
    void CreateAdWeapon();

private:
    enum class Next { Hold, Idle };
    engine::Routine IE_CreateAdWeapon();
    void SurvivalStep();
    void LowHealthStep(float dt);
    void ShowLiveTime();
    Next TouchGesture();
    Next MouseGesture();
    void HoldStep();
    void IdleStep();
    void PublishStep();
    void StopTracking();
    void ShowProgress(bool shown);
    bool InPlayBand(glm::vec2 screenPoint) const;

    NumberedLine liveTimeLine_;
};
