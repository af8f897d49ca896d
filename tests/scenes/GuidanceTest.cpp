// The guidance of a new survival player: the mission chain and the guided tips, played in the
// survival scene.
#include <gtest/gtest.h>

#include "engine/settings/Settings.h"
#include "items/New_BagManager.h"
#include "scenes/FlowFixture.h"
#include "survival/New_PlayerManager.h"
#include "ui/LocalizationManager.h"
#include "ui/Mission.h"
#include "ui/ShowTips.h"
#include "ui/TipMask.h"

namespace scenetest {
namespace {

using engine::GameObject;
using engine::Settings;

// Plays the survival scene and hands the player items directly, then reads what the mission line
// and the tip veil show. Missions and tips react to the bag and the vitals as frames run, so each
// gift is followed by at least one frame, and by Slide where the new mission's text is read.
// Progress and seen tips live in Settings, which is why they outlast Restart. The accessors look
// their objects up on each call, so they stay usable after a restart has replaced the scene.
class Guidance : public FlowScene {
protected:
    // A failed assertion in here ends only this helper, not the test that called it.
    void StartSurvival() {
        Load("main");
        ASSERT_TRUE(RunUntilInitialized());
    }
    // The true argument includes inactive objects in the search.
    static Mission& Missions() { return *engine::FindObjectOfType<Mission>(true); }
    static std::string MissionLine() { return Missions().missionTipText->text; }
    static New_BagManager& Bag() { return *New_BagManager::instance; }
    static void Give(const std::string& item, int count = 1) { Bag().AddItem(Bag().CreatBagItem(item, count)); }
    // A slide out and back in: 0.4 s, 0.1 s, 0.4 s.
    void Slide() { Frames(static_cast<int>((2 * 0.4f + 0.1f) / kDt) + 2); }
    // The result is dereferenced unchecked, so the veil has to be found even while no tip is up;
    // tests therefore ask IsShowing.
    static TipMask& Veil() { return *engine::FindObjectOfType<TipMask>(); }
    static std::string TipText() { return Veil().text->text; }
};

TEST_F(Guidance, MissionsAdvanceFromWoodToEatingAndKeepTheirPlaceAcrossARestart) {
    ShowTips::MarkAllShown({});
    StartSurvival();
    Frames(1);
    EXPECT_EQ(Missions().currentMissionIndex, 0);
    EXPECT_EQ(MissionLine(), "收集木头 0/5");
    Give("木头", 4);
    Frames(1);
    EXPECT_EQ(MissionLine(), "收集木头 4/5");
    Give("木头");
    Frames(1);
    // The index moves on at once, while the line changes during the slide: 0.9 s is 27 frames, and
    // Slide runs two more.
    EXPECT_EQ(Missions().currentMissionIndex, 1);
    Slide();
    EXPECT_EQ(MissionLine(), "制作木剑 0/1");
    // The sword arrives with the starting axe already in hand: two missions, one slide.
    Give("木剑");
    Frames(2);
    EXPECT_EQ(Missions().currentMissionIndex, 3);
    Slide();
    EXPECT_EQ(MissionLine(), "收集生肉 0/1");
    EXPECT_EQ(Settings::GetInt("MissionIndex"), 3);
    EXPECT_EQ(Settings::GetInt("HasEquippedWeapon"), 1);

    // The data folder stays, so the new runtime can pick up index 3 from the settings.
    Restart();
    ShowTips::MarkAllShown({});
    StartSurvival();
    Frames(1);
    EXPECT_EQ(Missions().currentMissionIndex, 3);
    Give("生肉");
    Frames(1);
    Slide();
    Give("熟肉");
    Frames(1);
    Slide();
    EXPECT_EQ(Missions().currentMissionIndex, 5);
    EXPECT_EQ(MissionLine(), "吃食物恢复一次饱食度 0/1");
    auto& player = *New_PlayerManager::instance;
    player.curSatiety -= 10;  // only draining never completes it
    Frames(3);
    EXPECT_EQ(Missions().currentMissionIndex, 5);
    // Ten down and five up leaves satiety below where it began: the rise itself counts, not the
    // level reached.
    player.curSatiety += 5;
    Frames(1);
    EXPECT_EQ(Missions().currentMissionIndex, 6);
    Slide();
    EXPECT_EQ(MissionLine(), "所有任务已完成！");
    Frames(static_cast<int>(Mission::TIP_DURATION / kDt) + 2);
    EXPECT_FALSE(Missions().missionUI->activeSelf()) << "hidden five seconds after the chain is done";
}

TEST_F(Guidance, TheMissionLineFollowsTheLanguage) {
    // The language is set before the instance is reset, because the next instance reads it from
    // the settings.
    Settings::SetString("lang", "en");
    LocalizationManager::ResetInstance();
    ShowTips::MarkAllShown({});
    StartSurvival();
    Frames(1);
    EXPECT_EQ(MissionLine(), "Collect wood 0/5");
    // Items go by their Chinese names in either language; only the displayed line is translated.
    Give("木头", 2);
    Frames(1);
    EXPECT_EQ(MissionLine(), "Collect wood 2/5");
    LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
    Frames(1);
    EXPECT_EQ(MissionLine(), "收集木头 2/5") << "a switch while playing shows in the next frame";
}

TEST_F(Guidance, EachTipShowsOnceAtItsTargetAndAgainWhenItsKeyIsDeleted) {
    // StartSurvival is not used here, because it would run past the loading screen that the next
    // check needs.
    Load("main");
    Frames(5);
    EXPECT_FALSE(Veil().IsShowing()) << "no tip while the loading screen is up";
    ASSERT_TRUE(RunUntilInitialized());
    Frames(2);
    ASSERT_TRUE(Veil().IsShowing());
    EXPECT_EQ(TipText(), "使用摇杆控制角色移动");
    // A tip's own Chinese text is its settings key, and it is already marked while the tip is
    // still up.
    EXPECT_EQ(Settings::GetInt("使用摇杆控制角色移动"), 1);
    glm::vec2 stick = ShowTips::GetUIScreenPosition(GameObject::Find("Fixed Joystick"));
    EXPECT_EQ(glm::vec2(Veil().finger->transform()->position()), stick) << "the finger points at the joystick";

    Click(Veil().gameObject());  // a tap dismisses it; the next tip follows
    ASSERT_TRUE(Veil().IsShowing());
    EXPECT_EQ(TipText(), "注意你的生命值！");
    EXPECT_EQ(glm::vec2(Veil().finger->transform()->position()), ShowTips::GetUIScreenPosition(GameObject::Find("Hp")));
    Click(Veil().gameObject());
    EXPECT_EQ(TipText(), "注意你的体力值！");
    // Left alone, a tip goes by itself after ten seconds.
    Frames(static_cast<int>(ShowTips::kAutoHideSeconds / kDt) + 2);
    // The ten seconds and two frames remove the stamina tip, and the next one is already showing.
    EXPECT_EQ(TipText(), "完成任务更好生存下去！");
    Click(Veil().gameObject());
    Frames(2);
    EXPECT_FALSE(Veil().IsShowing()) << "no recipe is affordable: the bag tip waits";

    Restart();
    Load("main");
    ASSERT_TRUE(RunUntilInitialized());
    Frames(3);
    EXPECT_FALSE(Veil().IsShowing()) << "each tip shows once";
    // The key is deleted in a running game, so the tips have to consult the settings again rather
    // than only at start.
    Settings::DeleteKey("注意你的生命值！");
    Frames(2);
    ASSERT_TRUE(Veil().IsShowing());
    EXPECT_EQ(TipText(), "注意你的生命值！");
}

TEST_F(Guidance, WoodForASwordPointsAtTheBagAndThenAtTheSwordOnTheCraftingPanel) {
    // With the four opening tips marked as seen, the first veil to appear has to come from the
    // crafting recipes.
    for (const char* seen : {"使用摇杆控制角色移动", "注意你的生命值！", "注意你的体力值！", "完成任务更好生存下去！"})
        Settings::SetInt(seen, 1);
    StartSurvival();
    Frames(2);
    EXPECT_FALSE(Veil().IsShowing()) << "nothing to craft yet";

    // Three wood is exactly what the wooden sword costs.
    Give("木头", 3);
    Frames(2);
    ASSERT_TRUE(Veil().IsShowing()) << "the crafting panel is hidden, yet its recipes are watched";
    EXPECT_EQ(TipText(), "点击这里可以打开背包");
    EXPECT_EQ(glm::vec2(Veil().finger->transform()->position()), ShowTips::GetUIScreenPosition(GameObject::Find("OpenBag")));
    Click(Veil().gameObject());
    EXPECT_NE(GameObject::Find("BagPanel"), nullptr) << "the tip's tap opens the bag";
    Frames(2);
    EXPECT_FALSE(Veil().IsShowing()) << "the recipes are not on the bag panel";

    GameObject::Find("BagPanel")->SetActive(false);
    Click(GameObject::Find("CraftButton"));
    Frames(2);
    ASSERT_TRUE(Veil().IsShowing());
    EXPECT_EQ(TipText(), "你现在可以合成木剑");
    // A recipe's entry on the panel is found by the item name followed by "UI".
    EXPECT_EQ(glm::vec2(Veil().finger->transform()->position()), ShowTips::GetUIScreenPosition(GameObject::Find("木剑UI")));
    EXPECT_EQ(Settings::GetInt("你现在可以合成木剑"), 1);
}

}  // namespace
}  // namespace scenetest
