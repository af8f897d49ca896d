/*
 * Keeps the quick bar and the bag as two ordered lists of stacks and redraws the slot widgets from
 * them after a change. The catalogue in itemInforList gives a name its kind, stack limit and
 * picture, so it has to be filled before saved lists are loaded. New items are merged into
 * existing stacks and then appended; moves between the lists take from the source through
 * RemoveItem. The chosen slot is held as choicIndex plus isChoicQuick, with -1 for none, and is
 * checked against the list's size before use. Video rewards run later, in callbacks, and hand
 * their items to AddOrDrop.
 */
#include "items/New_BagManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "host/Constant.h"
#include "items/BagItem_Armor.h"
#include "items/BagItem_Food.h"
#include "items/BagItem_Weapon.h"
#include "items/ItemText.h"
#include "items/New_BagSolt.h"
#include "player/PlayerIO.h"
#include "survival/New_PlayerManager.h"
#include "survival/PlayerInfoExtensions.h"
#include "ui/LocalizationManager.h"
#include "ui/ClickRewardPanel.h"
#include "ui/PauseMenu.h"
#include "world/BlockFacts.h"

using engine::Debug;
using engine::Settings;

namespace {

// Mode 1 is creative; a missing setting reads as 0 and counts as survival.
bool Creative() { return Settings::GetInt("GameMode", 0) == 1; }

// 99 places names unknown to the catalogue behind Material (4) when the bag is sorted.
int TypeRank(const std::shared_ptr<ItemInfor>& info) { return info ? static_cast<int>(info->itemType) : 99; }

void Show(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}


}  // namespace

void New_BagManager::Start() {
    choicIndex = -1;
    if (!io) io = engine::FindObjectOfType<PlayerIO>();
    UpateQuick();
}

// ---- catalogue ----

std::shared_ptr<ItemInfor> New_BagManager::GetItemInform(const std::string& itemName) const {
    for (const auto& info : itemInforList)
        if (info->itemName == itemName) return info;
    Debug::Log("未找到物品：" + itemName);
    return nullptr;
}

std::shared_ptr<ItemInfor> New_BagManager::IdGetItem(int id) const {
    for (const auto& info : itemInforList)
        if (info->id == id) return info;
    Debug::Log("未找到物品：" + std::to_string(id));
    // Without this stop the fall-back to id 1 would call itself endlessly when the catalogue has
    // no item 1.
    if (id == 1) return nullptr;  // the fall-back itself is missing
    return IdGetItem(1);
}

std::shared_ptr<BagItem> New_BagManager::CreatBagItem(const std::string& name, int num) const {
    auto info = GetItemInform(name);
    // An unknown name is treated as Material and gets a plain BagItem, so the result is not null.
    switch (info ? info->itemType : ItemType::Material) {
        case ItemType::Weapon: return std::make_shared<BagItem_Weapon>(name, num);
        case ItemType::Armor: return std::make_shared<BagItem_Armor>(name, num);
        case ItemType::Food: return std::make_shared<BagItem_Food>(name, num);
        case ItemType::Block:
        case ItemType::Material: break;
    }
    return std::make_shared<BagItem>(name, num);
}

int New_BagManager::StackLimit(const std::string& itemName) const {
    auto info = GetItemInform(itemName);
    return info && info->itemType == ItemType::Weapon ? kWeaponStack : kStack;
}

std::string New_BagManager::BlockDrop(int id) const {
    // The cast keeps the low 8 bits, so `id` has to lie in 0 to 255; 256 would read the facts of
    // block 0.
    return std::string(blocks::Facts(static_cast<uint8_t>(id)).drop);
}

// ---- lists ----

bool New_BagManager::MergeInto(std::vector<std::shared_ptr<BagItem>>& list, const std::shared_ptr<BagItem>& bagItem,
                               int limit) {
    for (const auto& entry : list) {
        // An entry already in the list must not merge with itself: a stack of 5 would grow to 10
        // and then be set to 0.
        if (entry == bagItem || entry->itemName != bagItem->itemName) continue;
        if (entry->count + bagItem->count <= limit) {
            entry->count += bagItem->count;
            bagItem->count = 0;
            return true;
        }
        if (entry->count >= limit) continue;
        // Fills this stack to the limit and carries the rest on to the next one. With 15 here, 10
        // coming in and a limit of 20, this entry becomes 20 and 10 + 15 - 20 = 5 remain in
        // `bagItem`.
        bagItem->count = bagItem->count + entry->count - limit;
        entry->count = limit;
    }
    return false;
}

// Changes the caller's object: its count drops as parts are merged, and on append the list shares
// that same object instead of a copy. Do not go on using it as a separate stack after a successful
// call.
bool New_BagManager::AddItem(const std::shared_ptr<BagItem>& bagItem) {
    if (!bagItem) return false;
    const int limit = StackLimit(bagItem->itemName);
    bool done = MergeInto(quickBarItems, bagItem, limit);
    // Redrawn even when the merge did not finish, because a partial merge has already changed
    // counts on show.
    UpateQuick();
    if (done) return true;
    done = MergeInto(bagItems, bagItem, limit);
    UpateBag();
    if (done) return true;
    if (static_cast<int>(quickBarItems.size()) < maxQuickBarNum) {
        quickBarItems.push_back(bagItem);
        UpateQuick();
        return true;
    }
    if (static_cast<int>(bagItems.size()) < maxBagNum) {
        bagItems.push_back(bagItem);
        UpateBag();
        return true;
    }
    Debug::Log("背包和快捷栏已满");
    StartRoutine(ShowBagTip());
    return false;
}

void New_BagManager::AddOrDrop(const std::shared_ptr<BagItem>& bagItem) {
    if (!bagItem || AddItem(bagItem)) return;
    // AddItem has lowered the count by what it could merge, so just the rest is dropped.
    DropAtPlayer(bagItem->itemName, bagItem->count);
}

void New_BagManager::DropAtPlayer(const std::string& itemName, int count) {
    New_PlayerManager* player = New_PlayerManager::instance.get();
    if (!player || !io) return;
    // Starts 0.6 below the player's position and goes 0.6 forward: at (0, 10, 0) facing (0, 0, 1)
    // the pick-ups appear at (0, 9.4, 0.6). Each piece becomes its own pick-up; without a player
    // or `io` nothing is dropped.
    glm::vec3 feet = player->transform()->position() - glm::vec3(0, 0.6f, 0);
    for (int i = 0; i < count; ++i) io->GeneratePickUp(feet + player->transform()->forward() * 0.6f, itemName);
}

bool New_BagManager::Move(const std::shared_ptr<BagItem>& bagItem, bool fromQuick,
                          std::vector<std::shared_ptr<BagItem>>& to, int max) {
    auto info = GetItemInform(bagItem->itemName);
    const int limit = StackLimit(bagItem->itemName);
    // Tops up matching stacks first. Moving 15 onto a stack of 12 with limit 20 shifts 8, leaving
    // 7 for the next match or for a new entry below.
    for (const auto& entry : to) {
        if (entry->itemName != bagItem->itemName || entry->count >= limit) continue;
        int n = std::min(limit - entry->count, bagItem->count);
        entry->count += n;
        RemoveItem(bagItem, fromQuick, n);
        if (bagItem->count <= 0) return true;
    }
    // What remains is cut into new entries no larger than the limit, until it is used up or `to`
    // is full. The source loses exactly what the target gains, so an interrupted move loses no
    // items.
    while (bagItem->count > 0 && static_cast<int>(to.size()) < max) {
        int n = std::min(bagItem->count, limit);
        to.push_back(CreatBagItem(info ? info->itemName : bagItem->itemName, n));
        RemoveItem(bagItem, fromQuick, n);
    }
    return bagItem->count <= 0;
}

void New_BagManager::PutInBag(const std::shared_ptr<BagItem>& bagItem) {
    if (!bagItem) return;
    bool moved = Move(bagItem, true, bagItems, maxBagNum);
    // Move redraws just the list it takes from, through RemoveItem, so the receiving list is
    // redrawn here.
    UpateBag();
    if (moved) return;
    Debug::Log("背包已满");
    StartRoutine(ShowBagTip());
}

void New_BagManager::PutInQuickBar(const std::shared_ptr<BagItem>& bagItem) {
    if (!bagItem) return;
    bool moved = Move(bagItem, false, quickBarItems, maxQuickBarNum);
    UpateQuick();
    if (!moved) Debug::Log("快捷栏已满");
}

// `isQuickBar` must name the list that holds the entry; with the wrong one the count still falls,
// but an emptied entry stays where it is. Entries are erased by identity, so another stack of the
// same name is left alone.
void New_BagManager::RemoveItem(const std::shared_ptr<BagItem>& bagItem, bool isQuickBar, int count) {
    if (!bagItem) return;
    bagItem->count -= count;
    if (bagItem->count <= 0) std::erase(isQuickBar ? quickBarItems : bagItems, bagItem);
    isQuickBar ? UpateQuick() : UpateBag();
}

void New_BagManager::RemoveItem(const std::shared_ptr<BagItem>& bagItem, bool isQuickBar) {
    std::erase(isQuickBar ? quickBarItems : bagItems, bagItem);
    isQuickBar ? UpateQuick() : UpateBag();
}

// Not all or nothing: when there are too few, what exists is taken and the shortfall is returned
// in `finishNum`. Call GetItemCount first if a partial removal would be wrong. Taking 12 from a
// quick-bar stack of 5 and a bag stack of 10 removes the first, leaves 3 in the second and sets
// `finishNum` to 0.
void New_BagManager::RemoveItem(const std::string& name, int count, int& finishNum) {
    for (bool quick : {true, false}) {
        auto& list = quick ? quickBarItems : bagItems;
        for (size_t i = 0; i < list.size() && count > 0;) {
            if (list[i]->itemName != name) {
                ++i;
                continue;
            }
            if (list[i]->count >= count) {
                RemoveItem(list[i], quick, count);
                count = 0;
                break;
            }
            // The count has to be read before the entry goes. The index stays as it is, since the
            // next entry moves into this place.
            count -= list[i]->count;
            RemoveItem(list[i], quick);
        }
    }
    finishNum = count;
}

int New_BagManager::GetItemCount(const std::string& itemName) const {
    int total = 0;
    for (const auto* list : {&quickBarItems, &bagItems})
        for (const auto& entry : *list)
            if (entry->itemName == itemName) total += entry->count;
    return total;
}

void New_BagManager::OrganizeBag() {
    // The order follows the ItemType values: blocks, weapons, armour, food, materials, then
    // unknown names. Names compare by their bytes, not by the rules of a language.
    std::stable_sort(bagItems.begin(), bagItems.end(), [this](const auto& a, const auto& b) {
        int ra = TypeRank(GetItemInform(a->itemName)), rb = TypeRank(GetItemInform(b->itemName));
        return ra != rb ? ra < rb : a->itemName < b->itemName;
    });
    UpateBag();
}

// `bagItem` must not be null. For a larger stack the piece returned is a new object, so changing
// it does not touch the stack left behind.
std::shared_ptr<BagItem> New_BagManager::TakeOne(const std::shared_ptr<BagItem>& bagItem, bool isQuickBar) {
    if (bagItem->count <= 1) {
        RemoveItem(bagItem, isQuickBar);
        return bagItem;
    }
    RemoveItem(bagItem, isQuickBar, 1);
    return CreatBagItem(bagItem->itemName, 1);
}

void New_BagManager::But_EqItem() {
    Debug::Log("点击按钮装备物品");
    if (choicIndex == -1) return;
    auto& list = isChoicQuick ? quickBarItems : bagItems;
    if (choicIndex >= static_cast<int>(list.size())) return;
    Debug::Log("装备物品");
    // Holds its own share of the entry and copies the flag before the choice is cleared, so the
    // item stays alive even if Use takes it off its list.
    std::shared_ptr<BagItem> item = list[static_cast<size_t>(choicIndex)];
    bool quick = isChoicQuick;
    HideChoiceFrame();
    choicIndex = -1;
    item->Use(quick);
    Show(itemInfor_obj, false);
}

void New_BagManager::DiscardChoicedItem() {
    if (choicIndex == -1) return;
    auto& list = isChoicQuick ? quickBarItems : bagItems;
    // An index past the end of the list removes nothing, yet the panel still closes and the choice
    // is still cleared.
    if (choicIndex < static_cast<int>(list.size())) RemoveItem(list[static_cast<size_t>(choicIndex)], isChoicQuick);
    Show(itemInfor_obj, false);
    choicIndex = -1;
    HideChoiceFrame();
}

void New_BagManager::HideChoiceFrame() {
    if (sclectTra2) sclectTra2->gameObject()->SetActive(false);
}

void New_BagManager::UseInfiniteBlock(int id) {
    useInfiniteBlock = true;
    handCube = true;
    if (io) io->SetHotbarBlock(id);
}

// ---- views ----

void New_BagManager::RefreshSlots(engine::Transform* slots, const std::vector<std::shared_ptr<BagItem>>& list,
                                  bool bagSlots) {
    // Slot i shows list[i]. A slot needs two children: the first carries the picture and the
    // New_BagSolt, the second the count; a slot with fewer is left untouched.
    if (!slots) return;
    for (int i = 0; i < slots->childCount(); ++i) {
        engine::Transform* slot = slots->GetChild(i);
        if (slot->childCount() < 2) continue;
        auto* icon = slot->GetChild(0)->gameObject()->GetComponent<engine::ui::Image>();
        auto* widget = slot->GetChild(0)->gameObject()->GetComponent<New_BagSolt>();
        auto* label = slot->GetChild(1)->gameObject()->GetComponent<engine::ui::Text>();
        const bool filled = i < static_cast<int>(list.size());
        std::shared_ptr<ItemInfor> info = filled ? GetItemInform(list[static_cast<size_t>(i)]->itemName) : nullptr;
        if (icon) {
            // An empty slot keeps its image but turns fully transparent. An entry unknown to the
            // catalogue shows no sprite, though its count still appears.
            icon->color = filled ? engine::Color::white() : engine::Color{1, 1, 1, 0};
            icon->sprite = info ? info->itemSprite : nullptr;
        }
        if (label) {
            label->gameObject()->SetActive(filled);
            if (filled) label->text = std::to_string(list[static_cast<size_t>(i)]->count);
        }
        if (widget) {
            widget->theItem = filled ? list[static_cast<size_t>(i)] : nullptr;
            // In the bag, adBtn is shown on locked slots, those whose isClock is set.
            if (bagSlots && widget->adBtn) widget->adBtn->SetActive(widget->isClock);
        }
    }
}

void New_BagManager::UpateQuick() {
    RefreshSlots(bagQuick_tra.get(), quickBarItems, false);
    RefreshSlots(quickBar_tra.get(), quickBarItems, false);
    if (!quickBar_tra) return;
    // The selected slot may now hold another item or none, so its selection is run again after the
    // redraw.
    for (int i = 0; i < quickBar_tra->childCount(); ++i) {
        engine::Transform* slot = quickBar_tra->GetChild(i);
        if (slot->childCount() == 0) continue;
        auto* widget = slot->GetChild(0)->gameObject()->GetComponent<New_BagSolt>();
        if (widget && widget->beSelect) widget->SelectQuickBarItem();
    }
}

void New_BagManager::UpateBag() { RefreshSlots(bag_tra.get(), bagItems, true); }

void New_BagManager::LockSlotsBeyondCapacity() {
    if (!bag_tra) return;
    for (int i = 0; i < bag_tra->childCount(); ++i) {
        engine::Transform* slot = bag_tra->GetChild(i);
        if (slot->childCount() == 0) continue;
        // With maxBagNum at 20, slots 0 to 19 are open and slot 20 is the first locked one. The
        // flags must be set before UpateBag, which switches each adBtn by them.
        if (auto* widget = slot->GetChild(0)->gameObject()->GetComponent<New_BagSolt>()) widget->isClock = i >= maxBagNum;
    }
    UpateBag();
}

bool New_BagManager::BagShown() const { return bagUi && bagUi->activeSelf(); }

void New_BagManager::OpenBag() {
    // Works as a toggle: a second call closes the panel.
    if (bagUi) bagUi->SetActive(!bagUi->activeSelf());
    UpateBag();
    UpateQuick();
}

void New_BagManager::ChangeHeChengList() {
    auto follow = [](const engine::Ref<engine::GameObject>& list, const engine::Ref<engine::ui::Toggle>& toggle) {
        if (list && toggle) list->SetActive(toggle->isOn());
    };
    follow(HC_weapon, toggle_weapon);
    follow(HC_armor, toggle_armor);
    follow(HC_food, toggle_food);
}

void New_BagManager::UpdatePlayerAttribute() {
    New_PlayerManager* player = New_PlayerManager::instance.get();
    if (!attrText || !player) return;
    float attack = static_cast<float>(player->_attack) + player->GetAddAttack();
    // Attack keeps its fraction (2.5 stays "2.5"), while defence is cut to a whole number, so 3.7
    // shows as "3".
    attrText->text = FormatText(Localize("bag.attack"), {ShortNumber(attack)}) + "\n" +
                     FormatText(Localize("bag.defense"), {std::to_string(static_cast<int>(player->GetAddDefense()))});
}

engine::Routine New_BagManager::ShowBagTip() {
    // While the notice is up, further calls end at once, so they do not lengthen its two seconds.
    if (!bagTip || bagTip->activeSelf()) co_return;
    bagTip->SetActive(true);
    co_await engine::WaitForSeconds(2);
    // Tested again because the object may have gone during the wait.
    if (bagTip) bagTip->SetActive(false);
}

void New_BagManager::HidBagTip() { StartRoutine(IE_HidBagTip()); }

// What disappears here is itemInfor_obj, the item details; bagTip has its own timer in ShowBagTip.
engine::Routine New_BagManager::IE_HidBagTip() {
    Debug::Log("自动消失");
    co_await engine::WaitForSeconds(3);
    Show(itemInfor_obj, false);
}

engine::Routine New_BagManager::HideLater(engine::Ref<engine::GameObject> obj, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    Show(obj, false);
}

void New_BagManager::HidSaveText() {
    if (saveGameText) StartRoutine(HideLater(saveGameText->gameObject(), 2));
}

void New_BagManager::ChangeTime(float newTime) { engine::Time::timeScale = newTime; }

void New_BagManager::ShowDaGu() {
    if (Constant::instance && Constant::instance->getStatus() == 1 && qiaoGu_panle) qiaoGu_panle->OpenPanel();
    // The countdown starts whether or not the panel opened, so QuitToTitle is called after 7
    // seconds in both cases, provided a pause menu exists.
    StartRoutine(CloseQiaoGu());
}

engine::Routine New_BagManager::CloseQiaoGu() {
    co_await engine::WaitForSeconds(7);
    if (PauseMenu::pauseMenu) PauseMenu::pauseMenu->QuitToTitle();
    if (qiaoGu_panle) qiaoGu_panle->ClosePanel();
}

// ---- persistence ----

std::string New_BagManager::ListToJson(const std::vector<std::shared_ptr<BagItem>>& list) {
    Js_Item record;
    // Just name and count are stored; ListFromJson gets the kind back from the catalogue.
    for (const auto& entry : list) record.itemList.emplace_back(entry->itemName, entry->count);
    return engine::json::RecordToJson(record);
}

// Text that cannot be parsed gives an empty list and a log line. With an empty catalogue every
// entry would be skipped, and the next SaveItem would write the emptied lists over the saved ones.
// `logWeapons` changes the log, not the result.
std::vector<std::shared_ptr<BagItem>> New_BagManager::ListFromJson(const std::string& text, bool logWeapons) const {
    std::vector<std::shared_ptr<BagItem>> list;
    Js_Item record;
    try {
        record = engine::json::RecordFromJson<Js_Item>(text);
    } catch (const engine::json::JsonError& e) {
        Debug::LogError(std::string("背包数据无法读取：") + e.what());
        return list;
    }
    for (const BagItem& stored : record.itemList) {
        auto info = GetItemInform(stored.itemName);
        if (!info || stored.count <= 0) continue;  // logged by the look-up; such an entry cannot be loaded
        if (logWeapons && info->itemType == ItemType::Weapon) Debug::Log("加载快捷栏武器：" + stored.itemName);
        list.push_back(CreatBagItem(stored.itemName, stored.count));
    }
    return list;
}

void New_BagManager::SaveItem() {
    if (saveGameText) {
        saveGameText->gameObject()->SetActive(true);
        HidSaveText();
    }
    // The notice above appears in both modes, but creative stops here so that it does not
    // overwrite the survival lists.
    if (Creative()) return;
    Settings::SetInt("maxQuickGrid", maxQuickBarNum);
    Settings::SetInt("maxBagGrid", maxBagNum);
    Settings::SetString("Js_QuickBarItems", ListToJson(quickBarItems));
    Settings::SetString("Js_BagItems", ListToJson(bagItems));
}

void New_BagManager::LoadItem() {
    Debug::Log("读取快捷栏和背包信息");
    // The capacities are restored first so that the slots are locked to match before the lists are
    // drawn. A list whose stored text is empty keeps its present content.
    maxQuickBarNum = Settings::GetInt("maxQuickGrid");
    maxBagNum = Settings::GetInt("maxBagGrid");
    LockSlotsBeyondCapacity();
    if (std::string quick = Settings::GetString("Js_QuickBarItems"); !quick.empty()) {
        Debug::Log("快捷栏数据不为空");
        quickBarItems = ListFromJson(quick, true);
    }
    if (std::string bag = Settings::GetString("Js_BagItems"); !bag.empty()) {
        Debug::Log("背包数据不为空");
        bagItems = ListFromJson(bag, false);
    }
    UpateQuick();
    UpateBag();
}

// ---- rewards ----

void New_BagManager::Ad_GetFood() {
    if (!Constant::instance) return;
    // The callback may run after this component is gone, so it holds a Ref and tests it instead of
    // using `this`.
    engine::Ref<New_BagManager> self = this;
    Constant::instance->openVideo([self] {
        if (self) self->AddOrDrop(self->CreatBagItem("生肉", 3));
    });
}

void New_BagManager::Ad_GetBlood() {
    if (!Constant::instance) return;
    Constant::instance->openVideo([] {
        // The player is looked up when the callback runs, not when the video starts.
        if (New_PlayerManager* player = New_PlayerManager::instance.get()) player->_currentBlood = player->_blood;
    });
}

void New_BagManager::GetTeShuCube() {
    // An empty list is refused before the video is offered, since the callback picks an index into
    // it and would have nothing to choose from.
    if (!Constant::instance || TS_cubeList.empty()) return;
    engine::Ref<New_BagManager> self = this;
    Constant::instance->openVideo([self] {
        if (!self) return;
        const auto& names = self->TS_cubeList;
        std::string name = names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
        self->AddOrDrop(std::make_shared<BagItem>(name, 20));
    });
}

void New_BagManager::Ad_GetWeapon(engine::GameObject* theObj) {
    if (!Constant::instance) return;
    engine::Ref<New_BagManager> self = this;
    engine::Ref<engine::GameObject> obj = theObj;
    Constant::instance->openVideo([self, obj] {
        if (!self) return;
        // Builds a weapon entry directly, without asking the catalogue for the type of
        // ad_GetWeaponName.
        self->AddOrDrop(std::make_shared<BagItem_Weapon>(self->ad_GetWeaponName, 1));
        Show(self->ad_GetWeaponPanle, false);
        // `theObj` may already have been destroyed while the video ran, hence the Ref and this
        // test.
        if (obj) engine::Destroy(obj.get());
        engine::Time::timeScale = 1;
    });
}
