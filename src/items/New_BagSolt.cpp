/*
 * Turns taps on a slot into selecting, using, moving or dropping an item. A click goes to
 * SelectItem, or to UseItem when it follows the last one quickly enough. Slots hold little state
 * of their own: the pending choice (choicIndex and isChoicQuick) lives in the bag manager, so one
 * slot can record it and another can complete the swap or move. Changes are made to the manager's
 * two lists, after which its refresh methods are called.
 */
#include "items/New_BagSolt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "engine/ui/RectTransform.h"
#include "host/Constant.h"
#include "items/New_BagManager.h"
#include "player/PlayerIO.h"

using engine::Debug;

namespace {

// Null when no manager exists, so callers test the result before using it.
New_BagManager* Bag() { return New_BagManager::instance.get(); }

void Hide(const engine::Ref<engine::GameObject>& obj) {
    if (obj) obj->SetActive(false);
}

// Puts a selection frame on a slot, at its centre, drawn over the slot's picture.
void Frame(engine::Transform* frame, engine::Transform* slot) {
    // With either one missing nothing is moved or shown.
    if (!frame || !slot) return;
    frame->SetParent(slot, false);
    if (auto* rt = frame->gameObject()->GetComponent<engine::ui::RectTransform>()) rt->anchoredPosition = {0, 0};
    frame->setLocalPosition(glm::vec3(0));
    frame->gameObject()->SetActive(true);
}

}  // namespace

// This component sits on a child of the slot object, so position and sibling order are taken from
// the parent.
engine::Transform* New_BagSolt::SlotObject() const { return transform()->parent(); }

// Gives -1 when the slot has no row or is not found in it. The result is used directly as a list
// index, so slot objects must stand in the same order as the list entries.
int New_BagSolt::Index() const {
    engine::Transform* slot = SlotObject();
    engine::Transform* row = slot ? slot->parent() : nullptr;
    if (!row) return -1;
    for (int i = 0; i < row->childCount(); ++i)
        if (row->GetChild(i) == slot) return i;
    return -1;
}

// Returns the manager's own list, not a copy, so edits through it are real moves. It dereferences
// the manager, so the caller must have checked that one exists.
std::vector<std::shared_ptr<BagItem>>& New_BagSolt::MyList() const {
    return isQuickBar || isBagQuickBar ? Bag()->quickBarItems : Bag()->bagItems;
}

void New_BagSolt::OnPointerClick(const engine::ui::PointerEventData&) {
    auto now = static_cast<float>(engine::Time::unscaledTime);
    // With the 0.3 s default, clicks at 10.0 and 10.2 select and then use the item.
    if (now - lastClickTime <= doubleClickInterval) {
        UseItem();
        // Forgetting the time makes a third quick click start a new pair instead of using the item
        // again.
        lastClickTime = 0;
        return;
    }
    lastClickTime = now;
    SelectItem();
}

void New_BagSolt::UseItem() {
    Hide(buttons);
    if (theItem) theItem->Use(isQuickBar || isBagQuickBar);
}

void New_BagSolt::SelectItem() {
    New_BagManager* bag = Bag();
    if (!bag) return;
    // Play-screen slots take the item in hand and never touch the pending choice.
    if (isQuickBar) {
        SelectQuickBarItem();
        ShowInfor();
        return;
    }
    const int index = Index();
    // Both the list and the index must match, because entry 3 of the bag and entry 3 of the quick
    // bar are different items. A second tap on the chosen slot cancels the choice.
    if (bag->choicIndex != -1 && bag->isChoicQuick == isBagQuickBar && bag->choicIndex == index) {
        HideChoicItem();
        return;
    }
    // First tap: record which list and entry were chosen. An empty slot cannot be chosen.
    if (bag->choicIndex == -1) {
        if (!theItem) {
            Debug::Log("当前格子没有物品");
            return;
        }
        bag->choicIndex = index;
        bag->isChoicQuick = isBagQuickBar;
        Frame(bag->sclectTra2.get(), SlotObject());
        ShowInfor();
        bag->UpateBag();
        bag->UpateQuick();
        return;
    }
    auto& from = bag->isChoicQuick ? bag->quickBarItems : bag->bagItems;
    auto& to = MyList();
    const auto chosen = static_cast<size_t>(bag->choicIndex);
    // The list may have become shorter since the choice was made; an index past its end cancels
    // the choice.
    if (chosen >= from.size()) {
        HideChoicItem();
        return;
    }
    // Comparing addresses tells whether both taps fell in the same list. There an empty target
    // changes nothing and the choice stays pending.
    if (&from == &to) {
        if (!theItem) {
            Debug::Log("当前格子没有物品");
            return;
        }
        std::swap(from[chosen], to[static_cast<size_t>(index)]);
    } else if (theItem) {
        std::swap(from[chosen], to[static_cast<size_t>(index)]);
    } else {
        // An empty slot of the other list receives the entry at that list's end, whichever empty
        // slot was tapped. Moving entry 1 of [A, B, C] leaves [A, C] and appends B to the other
        // list. The entry is copied before the erase, which would otherwise lose it.
        to.push_back(from[chosen]);
        from.erase(from.begin() + bag->choicIndex);
    }
    HideChoicItem();
    bag->UpateBag();
    bag->UpateQuick();
}

void New_BagSolt::SelectQuickBarItem() {
    New_BagManager* bag = Bag();
    if (!bag) return;
    bag->useInfiniteBlock = false;
    // An empty slot only clears the block flags; selectItem and the selection frame stay as they
    // were.
    if (!theItem) {
        bag->handCube = false;
        return;
    }
    bag->selectItem = theItem;
    auto info = bag->GetItemInform(theItem->itemName);
    // An item without catalogue information counts as not being a block.
    bag->handCube = info && info->itemType == ItemType::Block;
    if (bag->handCube) {
        if (bag->io) bag->io->SetHotbarBlock(info->id);
        Debug::Log("选择了物品" + theItem->itemName);
    }
    // Clear the mark on the whole bar first, so that setting it below leaves this slot as the one
    // marked.
    if (bag->quickBar_tra) {
        for (int i = 0; i < bag->quickBar_tra->childCount(); ++i) {
            engine::Transform* slot = bag->quickBar_tra->GetChild(i);
            if (slot->childCount() == 0) continue;
            if (auto* widget = slot->GetChild(0)->gameObject()->GetComponent<New_BagSolt>()) widget->beSelect = false;
        }
    }
    beSelect = true;
    Frame(bag->sclectTra.get(), SlotObject());
}

void New_BagSolt::ShowInfor() {
    New_BagManager* bag = Bag();
    // For an empty slot the panel keeps whatever it showed before.
    if (!bag || !theItem) return;
    if (bag->itemInfor_obj) {
        bag->itemInfor_obj->SetActive(true);
        if (engine::Transform* slot = SlotObject())
            bag->itemInfor_obj->transform()->setPosition(slot->position() + glm::vec3(0, 50, 0));
    }
    if (bag->itemInfor_text) bag->itemInfor_text->text = theItem->ShowInfor();
    bag->HidBagTip();
}

void New_BagSolt::HideChoicItem() {
    New_BagManager* bag = Bag();
    if (!bag) return;
    Hide(bag->itemInfor_obj);
    // -1 is the "nothing chosen" value that SelectItem tests for.
    bag->choicIndex = -1;
    bag->HideChoiceFrame();
}

void New_BagSolt::DropItem() {
    New_BagManager* bag = Bag();
    // Passing the item's own count asks for the whole stack to be removed.
    if (bag && theItem) bag->RemoveItem(theItem, isQuickBar, theItem->count);
    Hide(buttons);
    theItem = nullptr;
}

void New_BagSolt::PutItem() {
    New_BagManager* bag = Bag();
    if (bag && theItem) isQuickBar ? bag->PutInBag(theItem) : bag->PutInQuickBar(theItem);
    Hide(buttons);
}

void New_BagSolt::Ad_GetNewGrid() {
    const int mode = engine::Settings::GetInt("GameMode", 0);
    if ((mode != 0 && mode != 1) || !Constant::instance) return;
    // The callback may run after this slot or the manager is gone, so it keeps a Ref and tests
    // both again.
    engine::Ref<New_BagSolt> self = this;
    Constant::instance->openVideo([self, mode] {
        New_BagManager* bag = Bag();
        if (!self || !bag) return;
        if (mode == 1) {
            self->isClock = false;
        } else {
            // Mode 0 unlocks the next slot in order, not necessarily this one: going from 20 to 21
            // unlocks index 20. The child checks cover a limit beyond the slots that exist.
            bag->maxBagNum += 1;
            engine::Transform* slots = bag->bag_tra.get();
            int unlock = bag->maxBagNum - 1;
            if (slots && unlock < slots->childCount() && slots->GetChild(unlock)->childCount() > 0)
                if (auto* widget = slots->GetChild(unlock)->GetChild(0)->gameObject()->GetComponent<New_BagSolt>())
                    widget->isClock = false;
        }
        bag->UpateBag();
    });
}
