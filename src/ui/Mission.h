#pragma once
// The six-step tutorial chain: collect wood, craft a wooden sword, equip a weapon, collect raw
// meat, craft cooked meat, eat. It watches the bag and the player every frame, moves on when
// the current mission is met (flushing its keys at once, so a restart keeps the progress), and
// shows the mission in a panel that slides out and back in with the next one and blinks.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/NumberedLine.h"

class Mission : public engine::Component {
public:
    static constexpr int WOOD_TARGET = 5;
    static constexpr float TIP_DURATION = 5.0f;
    static constexpr int kMissionCount = 6;

    engine::Ref<engine::ui::Text> missionTipText;
    engine::Ref<engine::ui::Image> missionIcon;
    engine::Ref<engine::GameObject> missionUI;
    std::vector<std::shared_ptr<engine::Sprite>> missionIcons;
    int currentMissionIndex = 0;
    int woodCollected = 0;
    bool hasCraftedWoodSword = false, hasEquippedWeapon = false, hasRawMeat = false, hasCraftedCookedMeat = false,
         hasEatenFood = false;
    float lastFrameSatiety = -1;
    float tipTimer = 0;
    bool isShowingTip = false;
    bool isAnimating = false;
    engine::Ref<engine::ui::RectTransform> missionUIRect;
    glm::vec2 originalPosition{0};
    float slideDistance = 500;
    float slideDuration = 0.4f;

    void Start() override;
    void Update() override;

    void CheckMissionProgress();
    void CheckCollectWood();
    void CheckCraftWoodSword();
    void CheckEquipWeapon();
    void CheckCollectRawMeat();
    void CheckCraftCookedMeat();
    void CheckEatFood();
    void CompleteCurrentMission();

    void LoadMissionProgress();
    void SaveMissionProgress();
    void ResetMission();

    void UpdateMissionTip();
    void UpdateMissionContent();
    // The line of the current mission in the current language.
    std::string MissionText() const;
    // The number that line shows: the wood collected, the swords held, or whether it is done.
    int ShownProgress() const;

private:
    engine::Routine SlideOutAndIn();
    engine::Routine BlinkText();
    engine::Routine Slide(glm::vec2 from, glm::vec2 to);
    // A "have one" mission: done once the bag holds one of `item`.
    void CheckHasItem(const std::string& item, bool& flag);

    NumberedLine missionLine_;
};
