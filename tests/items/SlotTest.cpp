// The slot widgets: taps that choose, swap and move entries in the bag panel, and the hand.
#include "BagFixture.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "items/New_BagSolt.h"

namespace bagtest {
namespace {

class SlotTest : public BagFixture {
protected:
    void SetUp() override {
        BagFixture::SetUp();
        // The quick bar list is shown twice: quickBar_tra is the bar itself and bagQuick_tra its
        // copy inside the bag panel. The two flags passed to Row tell their slots apart.
        bag->quickBar_tra = Row("Quick", 8, true, false);
        bag->bagQuick_tra = Row("BagQuick", 8, false, true);
        bag->bag_tra = Row("Bag", 6, false, false);
    }
    engine::Transform* Row(const std::string& name, int n, bool quick, bool bagQuick) {
        auto* row = engine::GameObject::Create(name);
        for (int i = 0; i < n; ++i) {
            auto* slot = engine::GameObject::Create("Slot");
            slot->transform()->SetParent(row->transform(), false);
            // The icon must be added before the count, because Slot() looks for New_BagSolt on
            // child 0 of each slot.
            auto* icon = engine::GameObject::Create("Icon");
            icon->transform()->SetParent(slot->transform(), false);
            icon->AddComponent<engine::ui::Image>();
            icon->AddComponent<New_BagSolt>([&](New_BagSolt& s) {
                s.isQuickBar = quick;
                s.isBagQuickBar = bagQuick;
            });
            auto* count = engine::GameObject::Create("Count");
            count->transform()->SetParent(slot->transform(), false);
            count->AddComponent<engine::ui::Text>();
        }
        return row->transform();
    }
    New_BagSolt* Slot(engine::Transform* row, int i) {
        return row->GetChild(i)->GetChild(0)->gameObject()->GetComponent<New_BagSolt>();
    }
    // The tests write the item lists directly, so the slots have to be brought up to date before
    // they are tapped.
    void Refresh() {
        bag->UpateQuick();
        bag->UpateBag();
    }
};

TEST_F(SlotTest, ChoosingThenTappingSwapsOrMoves) {
    struct Case {
        const char* what;
        bool fromQuick;
        int from;
        bool toQuick;
        int to;
        Entries quickAfter, bagAfter;
    };
    const Entries quick = {{"木头", 3}, {"石头", 5}}, inBag = {{"熟肉", 2}, {"木剑", 1}};
    // The first tap stores its index in choicIndex; the second acts on the pair and resets it to
    // -1. A filled target swaps whole stacks. An empty one in the other list takes the entry at
    // the end: tapping slot 6 with two entries puts 熟肉 at index 2.
    const Case cases[] = {
        {"within the bag", false, 0, false, 1, quick, {{"木剑", 1}, {"熟肉", 2}}},
        {"across, onto a filled slot", false, 1, true, 0, {{"木剑", 1}, {"石头", 5}}, {{"熟肉", 2}, {"木头", 3}}},
        {"across, onto an empty slot: to the end", false, 0, true, 6, {{"木头", 3}, {"石头", 5}, {"熟肉", 2}}, {{"木剑", 1}}},
        {"from the quick bar into the bag", true, 1, false, 4, {{"木头", 3}}, {{"熟肉", 2}, {"木剑", 1}, {"石头", 5}}},
    };
    for (const Case& c : cases) {
        Fill(bag->quickBarItems, quick);
        Fill(bag->bagItems, inBag);
        Refresh();
        // fromQuick picks the panel's copy of the quick bar; slots of the bar itself set the item
        // in hand instead, as the last test shows.
        Slot(c.fromQuick ? bag->bagQuick_tra.get() : bag->bag_tra.get(), c.from)->SelectItem();
        EXPECT_EQ(bag->choicIndex, c.from) << c.what;
        Slot(c.toQuick ? bag->bagQuick_tra.get() : bag->bag_tra.get(), c.to)->SelectItem();
        EXPECT_EQ(bag->choicIndex, -1) << c.what;
        EXPECT_EQ(Of(bag->quickBarItems), c.quickAfter) << c.what;
        EXPECT_EQ(Of(bag->bagItems), c.bagAfter) << c.what;
    }
}

TEST_F(SlotTest, TappingTheChosenSlotOrAnEmptyOneOfTheSameList) {
    engine::LogCapture log;
    Fill(bag->bagItems, {{"熟肉", 2}});
    Refresh();
    Slot(bag->bag_tra.get(), 0)->SelectItem();
    // Slot 3 is empty and belongs to the same list, so the tap is refused with a message instead
    // of moving the entry as it would across lists.
    Slot(bag->bag_tra.get(), 3)->SelectItem();
    EXPECT_TRUE(log.Contains("当前格子没有物品"));
    EXPECT_EQ(bag->choicIndex, 0) << "the choice stays";
    Slot(bag->bag_tra.get(), 0)->SelectItem();
    EXPECT_EQ(bag->choicIndex, -1) << "a second tap on the chosen slot clears it";
}

TEST_F(SlotTest, TheHandFollowsTheSelectedQuickBarSlot) {
    Fill(bag->quickBarItems, {{"木头", 3}, {"木剑", 1}});
    Refresh();
    Slot(bag->quickBar_tra.get(), 0)->SelectItem();
    EXPECT_EQ(bag->selectItem, bag->quickBarItems[0]);
    EXPECT_TRUE(bag->handCube) << "a block in hand can be placed";
    Slot(bag->quickBar_tra.get(), 1)->SelectItem();
    EXPECT_FALSE(bag->handCube) << "a weapon takes the block out of the hand";
    EXPECT_FALSE(Slot(bag->quickBar_tra.get(), 0)->beSelect);
    EXPECT_TRUE(Slot(bag->quickBar_tra.get(), 1)->beSelect);
    // After the sword is removed slot 1 is empty; 木头, still in slot 0, must not slip into the hand
    // in its place.
    bag->RemoveItem(bag->quickBarItems[1], true);
    EXPECT_FALSE(bag->handCube) << "an emptied slot leaves the hand empty";
}

}  // namespace
}  // namespace bagtest
