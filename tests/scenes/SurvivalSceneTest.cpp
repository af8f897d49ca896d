// Play tests of the survival game through the real input path: the first start, mining wood,
// crafting and equipping, eating, the vitals over time, death and revival, the day clock,
// pick-ups and saving.
#include <set>

#include "GameSceneFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/platform/Debug.h"
#include "items/AD_GetWeapon.h"
#include "items/DesignData.h"
#include "items/New_BagManager.h"
#include "items/New_BagSolt.h"
#include "items/New_Synthesis.h"
#include "items/Pickupable.h"
#include "player/PlayerController.h"
#include "player/PlayerIO.h"
#include "survival/New_PlayerManager.h"
#include "survival/New_TimeManager.h"
#include "survival/PlayerInfoExtensions.h"
#include "survival/WeaponManager.h"
#include "survival/WhenDie.h"
#include "ui/LocalizationManager.h"
#include "ui/PauseMenu.h"
#include "ui/ShowTips.h"
#include "world/Chunk.h"
#include "world/SkyboxManager.h"

namespace scenetest {
namespace {

using engine::GameObject;
using X = PlayerInfoExtensions;

// Plays survival with scripted mouse and keys and checks the bag, the vitals and the world
// afterwards. StartPlaying comes first in each test: it marks the tips as seen, loads the scene
// and waits until the world is ready. Slow states are reached by writing satiety, health or the
// clock directly, and then game time runs in fixed steps of 1/30 s, so the expected values can be
// worked out exactly. The accessors fetch the current instances on each call, because Restart and
// the replay button build new ones.
class SurvivalSceneTest : public GameScene {
protected:
    New_PlayerManager& Player() { return *New_PlayerManager::instance; }
    New_BagManager& Bag() { return *New_BagManager::instance; }
    World& world() { return *World::currentWorld; }
    // A player who has seen the guided tips: their veil would take the test's first taps.
    static void SeenEveryTip() {
        // Each recipe has a tip of its own, so the names are passed along to have those marked as
        // well.
        std::vector<std::string> recipes;
        for (const auto& r : designdata::LoadRecipes()) recipes.push_back(r.recipeName);
        ShowTips::MarkAllShown(recipes);
    }

    // The tips are marked before the load, so no veil comes up with the scene. The 30 frames give
    // the game one second of play before a test reads the camera or the bag.
    void StartPlaying() {
        SeenEveryTip();
        Load("main");
        ASSERT_TRUE(RunUntilInitialized());
        Frames(30);
    }
    // A log stands right in front of the camera, in the middle of the screen.
    glm::ivec3 LogInFront() {
        glm::vec3 eye = GameObject::Find("Main Camera")->transform()->position();
        glm::vec3 ahead = eye + GameObject::Find("Main Camera")->transform()->forward() * 2.0f;
        // A cell reaches from z - 1 to z, unlike x and y, where it starts at its own number. A
        // point at z 50.3 is therefore in cell 51, whose centre is 50.5.
        glm::ivec3 cell(static_cast<int>(std::floor(ahead.x)), static_cast<int>(std::floor(ahead.y)),
                        static_cast<int>(std::floor(ahead.z)) + 1);
        world().PlaceBlock(cell.x, cell.y, cell.z, 13);
        // Chunks are 16 cells wide, so cell 100 is in chunk 6. The division rounds towards zero
        // and fits only cells that are not negative. The chunk is rebuilt here so that the
        // crosshair can meet the new log.
        int i = cell.x / 16, j = cell.y / 16, k = cell.z / 16;
        if (world().chunks(i, j, k)) world().chunks(i, j, k)->Regenerate();
        Frames(2);
        return cell;
    }
    // Truncating could drop the last frame, so one is added: the button is down for at least about
    // the time asked for.
    void Hold(glm::vec2 at, float seconds) {
        input->MoveMouse(at);
        input->PressMouse(0);
        Frames(static_cast<int>(seconds / kDt) + 1);
        input->ReleaseMouse(0);
        Frames(1);
    }
    // The crosshair's place: (640, 360) on the fixture's 1280 x 720 screen.
    glm::vec2 Centre() const { return {engine::Screen::width * 0.5f, engine::Screen::height * 0.5f}; }
    // The slot component sits on the first child of the i-th cell, not on the cell itself.
    New_BagSolt* QuickSlot(int i) {
        return Bag().quickBar_tra->GetChild(i)->GetChild(0)->gameObject()->GetComponent<New_BagSolt>();
    }
    // A click at the centre of a UI object, as the mouse gives it.
    void Click(GameObject* target) {
        // FAIL returns from this helper only; the calling test goes on with its next line.
        if (!target) FAIL() << "nothing to click";
        // Corners 0 and 2 lie opposite each other, so their mean is the centre wherever the pivot
        // is.
        auto corners = target->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        input->MoveMouse(centre);
        input->PressMouse(0);
        Frames(1);
        input->ReleaseMouse(0);
        Frames(1);
    }
    // The frame after the release lets a second press of the same key count as a new one.
    void Press(engine::KeyCode key) {
        input->PressKey(key);
        Frames(1);
        input->ReleaseKey(key);
        Frames(1);
    }
    // Rounds to the nearest frame instead of truncating: 20 s is 600 frames and 2.5 s is 75.
    void RunSeconds(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }
    int Health() { return X::GetCurrentBlood(Player()); }
    // Counts the panels rather than looking for one, so that a duplicate shows up.
    size_t DeathPanels() { return engine::FindObjectsOfType<WhenDie>().size(); }
    std::vector<AD_GetWeapon*> AdWeapons() { return engine::FindObjectsOfType<AD_GetWeapon>(); }
};

TEST_F(SurvivalSceneTest, ANewGameEquipsTheAxeAndLeavesTheQuickBarEmpty) {
    StartPlaying();
    ASSERT_TRUE(Player().weapon);
    EXPECT_EQ(Player().weapon->itemName, "斧头");
    // The starting axe is equipped directly and takes no slot. Its name is already stored under
    // E_Weapon, without a quit or an explicit save.
    EXPECT_TRUE(Bag().quickBarItems.empty());
    EXPECT_TRUE(WeaponManager::instance->weaponTransform) << "the axe is in the hand";
    EXPECT_EQ(engine::Settings::GetString("E_Weapon"), "斧头");
    EXPECT_EQ(X::GetCurrentBlood(Player()), 100);
}

TEST_F(SurvivalSceneTest, HoldingOnALogBreaksItAndTheWoodFliesIntoTheQuickBar) {
    StartPlaying();
    glm::ivec3 log = LogInFront();
    float miningTime = Player().GetBlockMiningTime(13) / Player().GetWeaponExcavateSpeed();
    // Block time divided by tool speed: 3.5 / 1.5 is about 2.33 s with the axe.
    EXPECT_FLOAT_EQ(miningTime, 3.5f / 1.5f);
    // The first hold lasts about 2.03 s and falls short. The second lasts about 2.43 s, longer
    // than the full time on its own, so it needs no progress left over from the first.
    Hold(Centre(), miningTime - 0.3f);
    EXPECT_EQ(world().GetBlock(log.x, log.y, log.z), 13) << "released before its time: still there";
    Hold(Centre(), miningTime + 0.1f);
    EXPECT_EQ(world().GetBlock(log.x, log.y, log.z), 0);
    // Three seconds for the dropped wood to reach the player and be collected.
    Frames(90);
    EXPECT_EQ(Bag().GetItemCount("木头"), 1);
    EXPECT_TRUE(engine::FindObjectsOfType<Pickupable>().empty());
}

TEST_F(SurvivalSceneTest, CraftingASwordAndEquippingItWithADoubleClick) {
    StartPlaying();
    // Exactly the price of one wooden sword, so the count after crafting has to be 0.
    Bag().AddItem(Bag().CreatBagItem("木头", 3));
    Press(engine::KeyCode::C);
    // The panel is hidden and not destroyed when it closes, so this pointer serves the later
    // checks too.
    GameObject* craft = GameObject::Find("Craft");
    ASSERT_TRUE(craft && craft->activeSelf());
    GameObject* weapons = GameObject::Find("Listcraft.weapons");
    ASSERT_TRUE(weapons);
    Click(weapons->transform()->GetChild(0)->gameObject());  // the first weapon recipe: 木剑
    Click(GameObject::Find("Synthesis"));
    EXPECT_EQ(Bag().GetItemCount("木头"), 0);
    ASSERT_EQ(Bag().GetItemCount("木剑"), 1);
    // Escape acts on what is on top: first the crafting panel, then the pause menu opens, and
    // finally it closes again. In between, C must not open a panel over the menu.
    Press(engine::KeyCode::Escape);
    EXPECT_FALSE(craft->activeSelf()) << "Escape closes the panel";
    EXPECT_FALSE(PauseMenu::pauseMenu->paused) << "and not the game";
    Press(engine::KeyCode::Escape);
    ASSERT_TRUE(PauseMenu::pauseMenu->paused) << "with no panel open it opens the menu";
    Press(engine::KeyCode::C);
    EXPECT_FALSE(craft->activeSelf()) << "no panels over the menu";
    Press(engine::KeyCode::Escape);
    EXPECT_FALSE(PauseMenu::pauseMenu->paused) << "Escape closes the menu on top";
    // Crafting used up the wood, so the sword has the first slot.
    GameObject* slot = QuickSlot(0)->gameObject();
    // Each click takes two frames, so the two presses are 1/15 s apart and count as a double
    // click.
    Click(slot);
    Click(slot);
    ASSERT_TRUE(Player().weapon);
    EXPECT_EQ(Player().weapon->itemName, "木剑");
    EXPECT_EQ(Bag().GetItemCount("斧头"), 1) << "the axe went back";
    EXPECT_EQ(Bag().GetItemCount("木剑"), 0);
    EXPECT_FLOAT_EQ(Player().GetAddAttack(), 4);
}

TEST_F(SurvivalSceneTest, EatingCookedMeatWithKeysAndADoubleClick) {
    StartPlaying();
    Bag().AddItem(Bag().CreatBagItem("熟肉", 2));
    Player().curSatiety = 50;
    // Written straight to the field, to start from a known value without going through damage.
    Player()._currentBlood = 60;
    Press(engine::KeyCode::Alpha1);
    EXPECT_EQ(Bag().selectItem, Bag().quickBarItems[0]) << "1 puts the first slot in hand";
    GameObject* slot = QuickSlot(0)->gameObject();
    Click(slot);
    Click(slot);
    // One piece adds 30 satiety: 50 becomes 80, less a moment's drain.
    EXPECT_NEAR(Player().curSatiety, 80, 0.1f);
    // The meal brings at least 10 health to the 60. It is a lower bound because a fed player also
    // heals with time.
    EXPECT_GE(Health(), 70);
    EXPECT_EQ(Bag().GetItemCount("熟肉"), 1);
}

TEST_F(SurvivalSceneTest, SatietyDrainsStarvationHurtsAndFeedingHeals) {
    StartPlaying();
    float before = Player().curSatiety;
    RunSeconds(20);
    EXPECT_NEAR(before - Player().curSatiety, 1.0f, 0.05f) << "0.05 a second: 100 to 0 in 2000 s";
    // Just below zero, so starvation begins at once instead of after some 2000 s of draining.
    Player().curSatiety = -0.5f;
    Player()._currentBlood = 80;
    // Two full periods of 4 s take 2 from 80; the extra 0.1 s keeps the second one clear of the
    // boundary.
    RunSeconds(8.1f);
    EXPECT_EQ(Health(), 78) << "1 every 4 s while starving";
    Player().curSatiety = 60;
    // Three healing ticks raise 78 to 81, again with a little time to spare.
    RunSeconds(3.05f);
    EXPECT_EQ(Health(), 81) << "1 a second while fed";
    Player()._currentBlood = 100;
    RunSeconds(3);
    EXPECT_EQ(Health(), 100) << "never above the maximum";
}

TEST_F(SurvivalSceneTest, TheSurvivalClockShowsTheSecondsAsTheyPassInTheCurrentLanguage) {
    StartPlaying();
    auto label = [&] { return Player().liveTime_text->text; };
    Player().liveTime_minute = 2;
    // One frame gives 5.83 and still shows 5; after nine more it is 6.13 and shows 6. The seconds
    // are cut off, not rounded.
    Player().liveTime_second = 5.8f;
    Frames(1);
    EXPECT_EQ(label(), "生存时间：2分5秒");
    Frames(9);
    EXPECT_EQ(label(), "生存时间：2分6秒");
    LocalizationManager::GetInstance().setLang(LocalizationManager::english);
    Frames(1);
    EXPECT_EQ(label(), "Survived 2 min 6 s") << "a language switch shows at once";
    // The label is overwritten while the time shown stays the same, so comparing only the seconds
    // would not notice it.
    Player().liveTime_text->text = "";
    Frames(1);
    EXPECT_EQ(label(), "Survived 2 min 6 s") << "a text written over is put right";
}

TEST_F(SurvivalSceneTest, LowHealthOffersOnceAndPauses) {
    StartPlaying();
    // 40 of 100 already counts as low: the limit itself belongs to the offer.
    Player()._currentBlood = 40;
    Frames(1);
    GameObject* offer = Player().adGetHp_obj.get();
    ASSERT_TRUE(offer->activeSelf());
    // Game time stands still while the offer is up, yet frames go on, so its buttons still take
    // clicks.
    EXPECT_EQ(engine::Time::timeScale, 0);
    Click(offer->transform()->GetChild(0)->GetChild(2)->gameObject());  // "不用了"
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1);
    Frames(5);
    EXPECT_FALSE(offer->activeSelf()) << "not again while health stays low";
    // Rising above the limit arms the offer again; the frames in between let the game notice it
    // before health drops to 30.
    Player()._currentBlood = 60;
    Frames(2);
    Player()._currentBlood = 30;
    Frames(1);
    EXPECT_TRUE(offer->activeSelf()) << "again once health has been above 40 %";
    Click(offer->transform()->GetChild(0)->GetChild(1)->gameObject());  // watch: full health
    EXPECT_EQ(Health(), 100);
    EXPECT_EQ(engine::Time::timeScale, 1);
}

TEST_F(SurvivalSceneTest, DeathMakesOnePanelThatPausesAndTheReviveRestoresHealth) {
    StartPlaying();
    Player().canShowAdGetHp = false;  // the low-health offer is not what this is about
    // Far more than the 100 health there is, so armour could hardly matter to the outcome.
    X::OnDamage(Player(), 1000);
    // Several frames pass while health stays at its end, and they must not add a panel each.
    Frames(5);
    ASSERT_EQ(DeathPanels(), 1u);
    EXPECT_EQ(engine::Time::timeScale, 0);
    Press(engine::KeyCode::Escape);
    EXPECT_EQ(DeathPanels(), 1u) << "Escape does not leave death";
    Click(GameObject::Find("Revive"));
    Frames(2);
    EXPECT_EQ(Health(), 100);
    EXPECT_TRUE(DeathPanels() == 0);
    EXPECT_EQ(engine::Time::timeScale, 1);
    // The revive brought health back above 40 %, which allows the offer again, so it is switched
    // off a second time.
    Player().canShowAdGetHp = false;
    X::OnDamage(Player(), 1000);
    Frames(3);
    EXPECT_EQ(DeathPanels(), 1u) << "a second death, a new panel";
}

TEST_F(SurvivalSceneTest, ReplayGoesBackToTheLastSave) {
    StartPlaying();
    Bag().AddItem(Bag().CreatBagItem("木头", 5));
    // The save point: the wood is in it, while the stone added next is not and has to be gone
    // after the replay.
    Player().SaveGame();
    Bag().AddItem(Bag().CreatBagItem("石头", 3));
    Player().canShowAdGetHp = false;
    X::OnDamage(Player(), 1000);
    Frames(3);
    Click(GameObject::Find("Replay"));
    // Replay loads the scene again, so the new world must be ready before the bag and the health
    // are read.
    ASSERT_TRUE(RunUntilInitialized());
    Frames(5);
    EXPECT_EQ(Bag().GetItemCount("木头"), 5);
    EXPECT_EQ(Bag().GetItemCount("石头"), 0);
    EXPECT_EQ(Health(), 100);
}

TEST_F(SurvivalSceneTest, APlainQuitKeepsTheBagTheEquipmentAndTheVitals) {
    StartPlaying();
    Bag().AddItem(Bag().CreatBagItem("木头", 7));
    Bag().AddItem(Bag().CreatBagItem("铁头盔", 1));
    // The helmet was added last and is at the back of the quick bar. The argument names the list
    // the item is used from: true here, false for the bag.
    Bag().quickBarItems.back()->Use(true);
    Player().curSatiety = 64;
    Player().liveTime_minute = 3;
    // No save is asked for beforehand; shutting down has to store everything by itself.
    Restart();
    SeenEveryTip();
    Load("main");
    ASSERT_TRUE(RunUntilInitialized());
    Frames(2);
    EXPECT_EQ(Bag().GetItemCount("木头"), 7);
    ASSERT_TRUE(Player().weapon);
    EXPECT_EQ(Player().weapon->itemName, "斧头");
    ASSERT_TRUE(Player().Armor_head);
    EXPECT_EQ(Player().Armor_head->itemName, "铁头盔");
    EXPECT_NEAR(Player().curSatiety, 64, 0.5f);
    EXPECT_EQ(Player().liveTime_minute, 3);
    // Only the wood remains in a slot, since the axe and the helmet are worn. A second entry would
    // mean equipment was restored twice.
    EXPECT_TRUE(Bag().quickBarItems.size() == 1) << "nothing else came back";
}

TEST_F(SurvivalSceneTest, AnUnlockedBagSlotStaysUnlockedInAContinuedGame) {
    StartPlaying();
    // Looks the slot up each time, so the same lambda works on the rebuilt bag after the restart.
    // A true isClock means the slot is locked.
    auto slot = [&](int i) { return Bag().bag_tra->GetChild(i)->GetChild(0)->gameObject()->GetComponent<New_BagSolt>(); };
    EXPECT_FALSE(slot(19)->isClock);
    ASSERT_TRUE(slot(22)->isClock);
    // The click is on slot 22, but slots open in order: 20 are open at first, indices 0 to 19, so
    // index 20 opens and the limit becomes 21.
    slot(22)->Ad_GetNewGrid();  // the video is watched at once off device
    EXPECT_EQ(Bag().maxBagNum, 21);
    EXPECT_FALSE(slot(20)->isClock) << "the next slot in order unlocks";
    EXPECT_TRUE(slot(22)->isClock);
    Restart();
    Load("main");
    ASSERT_TRUE(RunUntilInitialized());
    EXPECT_EQ(Bag().maxBagNum, 21);
    EXPECT_FALSE(slot(20)->isClock);
    EXPECT_TRUE(slot(21)->isClock);
}

TEST_F(SurvivalSceneTest, TheDayClockTurnsTheSkyToNightAndBack) {
    // The flag is static and could still say night from an earlier test, so it is set before the
    // scene loads.
    New_TimeManager::isDay = true;
    StartPlaying();
    auto* clock = engine::FindObjectOfType<New_TimeManager>();
    auto* sky = engine::FindObjectOfType<SkyboxManager>();
    ASSERT_TRUE(clock && sky);
    // 477 + 2.5 is 479.5, still day; one second more passes 480. The night is timed separately:
    // 198 + 2.5 passes its 200 s.
    clock->currTime = 477;
    RunSeconds(2.5f);
    EXPECT_TRUE(New_TimeManager::isDay);
    RunSeconds(1);
    EXPECT_FALSE(New_TimeManager::isDay) << "night at 480 s";
    EXPECT_EQ(sky->currentIndex, 1);
    clock->currTime = 198;
    RunSeconds(2.5f);
    EXPECT_TRUE(New_TimeManager::isDay) << "day again after 200 s of night";
    EXPECT_EQ(sky->currentIndex, 0);
}

TEST_F(SurvivalSceneTest, AnAdvertisedWeaponDropsEvery20SecondsAndTouchingItOffersIt) {
    StartPlaying();
    EXPECT_TRUE(AdWeapons().empty());
    // Just past one interval of 20 s and well before the second, so exactly one drop is expected.
    RunSeconds(20.5f);
    auto drops = AdWeapons();
    ASSERT_EQ(drops.size(), 1u);
    // The drop is put where the player stands, so the touch does not depend on where it fell.
    drops[0]->transform()->setPosition(GameObject::Find("player")->transform()->position());
    Frames(3);
    ASSERT_TRUE(Bag().ad_GetWeaponPanle->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0);
    // Copied before the click, so the check does not depend on the bag still holding the offered
    // name afterwards.
    std::string offered = Bag().ad_GetWeaponName;
    Click(Bag().ad_GetWeaponBtn->gameObject());
    EXPECT_EQ(Bag().GetItemCount(offered), 1);
    EXPECT_EQ(engine::Time::timeScale, 1);
    Frames(2);
    EXPECT_TRUE(AdWeapons().empty());
}

TEST_F(SurvivalSceneTest, AFullBagLeavesAPickUpInTheWorldUntilItVanishes) {
    StartPlaying();
    const char* names[] = {"砖块", "石砖", "苔石", "黑曜石", "木箱", "灯", "红花", "黄花", "蓝花", "草丛", "树苗", "红蘑菇", "棕蘑菇",
                           "枯灌木", "白色羊毛", "红色羊毛", "蓝色羊毛", "黄色羊毛", "熔炉", "白桦木板", "深色木板", "沙砾",
                           "煤炭", "铁锭", "金锭", "钻石", "皮革", "骨头"};
    // 28 different items, one of each, fill the 20 open bag slots and the 8 of the quick bar. Wood
    // is not among them, so it cannot join a stack.
    for (const char* name : names) Bag().AddItem(Bag().CreatBagItem(name, 1));
    ASSERT_EQ(Bag().quickBarItems.size() + Bag().bagItems.size(), 28u);
    glm::vec3 at = GameObject::Find("player")->transform()->position();
    Bag().io->GeneratePickUp(at + glm::vec3(1, 0, 0), "木头");
    RunSeconds(5);
    EXPECT_EQ(engine::FindObjectsOfType<Pickupable>().size(), 1u) << "it waits at the player";
    EXPECT_EQ(Bag().GetItemCount("木头"), 0);
    // Together with the 5 s before, 21 s have passed, just over the pick-up's lifetime.
    RunSeconds(16);
    EXPECT_TRUE(engine::FindObjectsOfType<Pickupable>().empty()) << "gone after 20 s";
    EXPECT_EQ(Bag().GetItemCount("木头"), 0);
}

TEST_F(SurvivalSceneTest, WithNoRoomAReplacedPieceAndARewardDropAtThePlayersFeet) {
    StartPlaying();
    const char* names[] = {"砖块", "石砖", "苔石", "黑曜石", "木箱", "灯", "红花", "黄花", "蓝花", "草丛", "树苗", "红蘑菇", "棕蘑菇",
                           "枯灌木", "白色羊毛", "红色羊毛", "蓝色羊毛", "黄色羊毛", "熔炉", "白桦木板", "深色木板", "沙砾",
                           "煤炭", "铁锭", "金锭", "钻石", "皮革"};
    for (const char* name : names) Bag().AddItem(Bag().CreatBagItem(name, 1));
    // The 27 single items and this stack make 28 full slots. Because it holds three, using one
    // piece does not free its slot.
    Bag().AddItem(Bag().CreatBagItem("皮革头盔", 3));
    ASSERT_EQ(Bag().quickBarItems.size() + Bag().bagItems.size(), 28u);
    // Worn directly, without passing through the full bag.
    Player().Armor_head = Bag().CreatBagItem("铁头盔", 1);
    // The leather stack is last in the bag. Wearing one piece pushes out the iron helmet, which
    // finds no slot and has to fall to the ground.
    Bag().bagItems.back()->Use(false);
    EXPECT_EQ(Player().Armor_head->itemName, "皮革头盔");
    EXPECT_EQ(Bag().GetItemCount("皮革头盔"), 2) << "one piece taken from the stack";
    Bag().Ad_GetFood();
    Frames(1);
    // A multiset keeps duplicates, so the three pieces of raw meat are counted along with the
    // helmet.
    std::multiset<std::string> dropped;
    for (auto* p : engine::FindObjectsOfType<Pickupable>()) dropped.insert(p->itemName);
    EXPECT_EQ(dropped, (std::multiset<std::string>{"铁头盔", "生肉", "生肉", "生肉"}));
}

TEST_F(SurvivalSceneTest, HoldingTwiceOnTheGroundBelowDigsTwoDeep) {
    StartPlaying();
    auto* controller = engine::FindObjectOfType<PlayerController>();
    ASSERT_TRUE(controller);
    GameObject* cam = GameObject::Find("Main Camera");
    // The controller keeps its own pitch, so both it and the camera get the same 60 degrees.
    controller->angle = 60;  // looking down in front of the feet
    cam->transform()->setLocalEulerAngles({controller->angle, 0, 0});
    glm::vec3 aim = cam->transform()->position() + cam->transform()->forward() * 2.0f;
    glm::ivec3 top(static_cast<int>(std::floor(aim.x)), static_cast<int>(std::floor(aim.y)), static_cast<int>(std::floor(aim.z)) + 1);
    // A block of dirt where the crosshair meets the ground; air above it.
    auto solid = [&] {
        // Counts the non-empty cells in a 5 x 5 x 5 box whose top layer holds the aimed cell.
        // Filled with dirt, that is 125.
        int n = 0;
        for (int x = -2; x <= 2; ++x)
            for (int y = -4; y <= 0; ++y)
                for (int z = -2; z <= 2; ++z) n += world().GetBlock(top.x + x, top.y + y, top.z + z) != 0;
        return n;
    };
    // Known ground replaces whatever was generated: five layers of dirt with three of air above,
    // so each hold meets the same material.
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z) {
            for (int y = -4; y <= 0; ++y) world().PlaceBlock(top.x + x, top.y + y, top.z + z, 2);
            for (int y = 1; y <= 3; ++y) world().PlaceBlock(top.x + x, top.y + y, top.z + z, 0);
        }
    // The box can cross chunk borders, so the chunk of the aimed cell and its neighbours on all
    // sides are rebuilt where they exist.
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                if (auto& k = world().chunks(top.x / 16 + x, top.y / 16 + y, top.z / 16 + z)) k->Regenerate();
    Frames(2);
    const int before = solid();
    for (int dug = 1; dug <= 3; ++dug) {
        // Each hold has to remove exactly one block: a count that stays or drops by two fails.
        Hold(Centre(), 3.0f);
        EXPECT_EQ(solid(), before - dug) << "hold " << dug << " digs one more block";
        Frames(30);
    }
    // What the crosshair meets now: a solid cell, marked by the white box, with its free face towards the eye.
    PlayerIO& io = *Bag().io;
    engine::RaycastHit hit;
    // Everything except these two layers, so the ray cannot stop at the player.
    int mask = ~engine::LayerMask::GetMask("Ignore Raycast", "PLAYER");
    ASSERT_TRUE(engine::Physics::Raycast(engine::Camera::main()->ScreenPointToRay(glm::vec3(Centre(), 0)), hit, io.maxReachDist, mask));
    glm::ivec3 cell = PlayerIO::HitCell(hit, &world()), front = PlayerIO::FrontCell(hit, &world());
    EXPECT_NE(world().GetBlock(cell.x, cell.y, cell.z), 0);
    EXPECT_EQ(world().GetBlock(front.x, front.y, front.z), 0);
    // The free cell is one step from the solid one along the face's normal: for a top face the
    // difference is (0, 1, 0).
    EXPECT_EQ(front - cell, glm::ivec3(glm::round(hit.normal)));
    ASSERT_TRUE(io.retDel);
    EXPECT_EQ(io.retDel->transform()->position(), PlayerIO::CellCentre(cell));
}

}  // namespace
}  // namespace scenetest
