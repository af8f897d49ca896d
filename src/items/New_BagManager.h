#pragma once
// What the player carries apart from the equipped items: the quick bar and the bag (ordered
// lists of bag items), the item in hand, the item catalogue and the panels that show them.
// Adds with stacking, moves between the lists, removes and counts by name, sorts, saves and
// loads both lists, and grants the rewards of rewarded videos.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/json/JsonFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "items/BagItem.h"
#include "items/ItemInfor.h"
#include "items/ItemType.h"

class PlayerIO;
class ClickRewardPanel;
namespace engine::ui {
class Button;
}

// The stored form of a list: {"itemList":[{"itemName":"木头","count":3},...]}.
struct Js_Item {
    std::vector<BagItem> itemList;
    BW_JSON_FIELDS(itemList)
};

class New_BagManager : public engine::Component {
public:
    static inline engine::Ref<New_BagManager> instance;
    static constexpr int kWeaponStack = 1, kStack = 20;

    std::vector<std::shared_ptr<BagItem>> quickBarItems;
    std::vector<std::shared_ptr<BagItem>> bagItems;
    int maxQuickBarNum = 8;
    int maxBagNum = 20;
    std::shared_ptr<BagItem> selectItem;
    bool handCube = false;
    bool useInfiniteBlock = false;
    int choicIndex = -1;
    bool isChoicQuick = false;
    std::vector<std::shared_ptr<ItemInfor>> itemInforList;
    engine::Ref<PlayerIO> io;
    std::vector<std::string> TS_cubeList;
    std::string ad_GetWeaponName;

    engine::Ref<engine::Transform> quickBar_tra, bagQuick_tra, bag_tra;
    engine::Ref<engine::Transform> sclectTra, sclectTra2;
    engine::Ref<engine::GameObject> bagUi, bagTip, itemInfor_obj;
    engine::Ref<engine::ui::Text> itemInfor_text, saveGameText, attrText;
    engine::Ref<engine::ui::Image> weaponImg, armorHeadImg, armorBodyImg;
    engine::Ref<engine::GameObject> HC_weapon, HC_armor, HC_food;
    engine::Ref<engine::ui::Toggle> toggle_weapon, toggle_armor, toggle_food;
    engine::Ref<ClickRewardPanel> qiaoGu_panle;
    engine::Ref<engine::GameObject> ad_GetWeaponPanle;
    engine::Ref<engine::ui::Button> ad_GetWeaponBtn;

    void Awake() override { instance = this; }
    void Start() override;

    // Catalogue look-ups. The first definition with this name; nothing (and a log line) when none.
    std::shared_ptr<ItemInfor> GetItemInform(const std::string& itemName) const;
    // The first definition with this id; the one with id 1 when none.
    std::shared_ptr<ItemInfor> IdGetItem(int id) const;
    // A fresh entry of the kind that the catalogue type of `name` calls for (a plain one for
    // names the catalogue does not know).
    std::shared_ptr<BagItem> CreatBagItem(const std::string& name, int num) const;
    // 1 for weapons, 20 for everything else.
    int StackLimit(const std::string& itemName) const;

    // Merges into entries of the same name (quick bar first), then appends what remains to the
    // quick bar, else the bag. False (with the full-bag notice) when some of it found no place;
    // `bagItem` keeps that rest.
    bool AddItem(const std::shared_ptr<BagItem>& bagItem);
    // As AddItem; what finds no place drops as pick-ups at the player's feet.
    void AddOrDrop(const std::shared_ptr<BagItem>& bagItem);
    // Moves a quick-bar entry into the bag, and a bag entry into the quick bar, as far as there
    // is room; the rest stays where it was.
    void PutInBag(const std::shared_ptr<BagItem>& bagItem);
    void PutInQuickBar(const std::shared_ptr<BagItem>& bagItem);
    // Takes `count` from an entry; at 0 or less it leaves its list.
    void RemoveItem(const std::shared_ptr<BagItem>& bagItem, bool isQuickBar, int count);
    // Removes an entry whole.
    void RemoveItem(const std::shared_ptr<BagItem>& bagItem, bool isQuickBar);
    // Takes `count` of a name, quick bar first; `finishNum` is what could not be found.
    void RemoveItem(const std::string& name, int count, int& finishNum);
    int GetItemCount(const std::string& itemName) const;
    // Sorts the bag by catalogue type, then by name; ties keep their order.
    void OrganizeBag();
    void DiscardChoicedItem();
    void But_EqItem();
    // A block from the creative palette goes into the hand and is never used up.
    void UseInfiniteBlock(int id);
    // Takes the bag panel's frame off the chosen slot (nothing is chosen).
    void HideChoiceFrame();
    // What breaking block `id` leaves in the world.
    std::string BlockDrop(int id) const;
    // Takes one piece off an entry to put it on (an entry of one is taken whole).
    std::shared_ptr<BagItem> TakeOne(const std::shared_ptr<BagItem>& bagItem, bool isQuickBar);

    // Locks the bag slots from index maxBagNum on, so a continued game shows the capacity it
    // saved (which slots were unlocked is not stored, only how many).
    void LockSlotsBeyondCapacity();

    // Views.
    void UpateQuick();
    void UpateBag();
    void OpenBag();
    void ChangeHeChengList();
    void UpdatePlayerAttribute();
    void HidBagTip();
    void HidSaveText();
    void ChangeTime(float newTime);
    void ShowDaGu();
    bool BagShown() const;

    // Persistence (survival only; the saved notice shows in both modes).
    void SaveItem();
    void LoadItem();

    // Rewards, granted when the video was watched.
    void Ad_GetFood();
    void Ad_GetBlood();
    void GetTeShuCube();
    void Ad_GetWeapon(engine::GameObject* theObj);

    static std::string ListToJson(const std::vector<std::shared_ptr<BagItem>>& list);
    // Entries whose names the catalogue does not know are logged and skipped.
    std::vector<std::shared_ptr<BagItem>> ListFromJson(const std::string& text, bool logWeapons) const;

private:
    engine::Routine ShowBagTip();
    engine::Routine IE_HidBagTip();
    engine::Routine HideLater(engine::Ref<engine::GameObject> obj, float seconds);
    engine::Routine CloseQiaoGu();
    // Merges `bagItem` into entries of `list` with the same name; true when nothing remains.
    bool MergeInto(std::vector<std::shared_ptr<BagItem>>& list, const std::shared_ptr<BagItem>& bagItem, int limit);
    // Moves `bagItem` (in `from`) into `to`, merging first, then cutting new entries while `to`
    // has fewer than `max` entries. True when it all moved.
    bool Move(const std::shared_ptr<BagItem>& bagItem, bool fromQuick, std::vector<std::shared_ptr<BagItem>>& to, int max);
    void RefreshSlots(engine::Transform* slots, const std::vector<std::shared_ptr<BagItem>>& list, bool bagSlots);
    void DropAtPlayer(const std::string& itemName, int count);
};
