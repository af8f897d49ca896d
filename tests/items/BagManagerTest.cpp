// The bag rules: stacking, moving both ways, removing by name, sorting, the stored records.
#include "BagFixture.h"
#include "engine/platform/Debug.h"
#include "items/BagItem_Food.h"
#include "items/BagItem_Weapon.h"

namespace bagtest {
namespace {

using BagManagerTest = BagFixture;

// Both lists are filled anew for each row, one item is added, and the lists are compared as
// ordered name and count pairs, so the position of a new entry is checked too.
TEST_F(BagManagerTest, AddItemTable) {
    struct Case {
        const char* what;
        Entries quick, bag;
        std::pair<std::string, int> add;
        // True when the whole item found a place. A partly placed item counts as refused, as the
        // next test shows.
        bool accepted;
        Entries quickAfter, bagAfter;
    };
    const Entries fullQuick = Distinct(8);
    // 22 is the full length of the name table in Distinct, so a larger number would read past its
    // end.
    Entries fullBag = Distinct(22);
    fullBag.erase(fullBag.begin(), fullBag.begin() + 2);  // 20 entries, none matching
    Entries fullQuickWithWood = fullQuick;
    fullQuickWithWood[7] = {"木头", 19};
    Entries fullQuickWithWoodAfter = fullQuick;
    fullQuickWithWoodAfter[7] = {"木头", 20};
    Entries quickPlusWood = fullQuick;
    // A stack holds 20. A matching entry with room in the bag is filled even while the quick bar
    // has free slots; a new entry goes to the quick bar until that holds 8, and then to the bag
    // until that holds 20.
    const Case cases[] = {
        {"into an empty quick bar", {}, {}, {"木头", 1}, true, {{"木头", 1}}, {}},
        {"fills a stack of 19", {{"木头", 19}}, {}, {"木头", 1}, true, {{"木头", 20}}, {}},
        {"a full stack starts a second", {{"木头", 20}}, {}, {"木头", 1}, true, {{"木头", 20}, {"木头", 1}}, {}},
        {"18 and 5 make 20 and 3", {{"木头", 18}}, {}, {"木头", 5}, true, {{"木头", 20}, {"木头", 3}}, {}},
        {"merges into the bag first when the quick bar has none", {{"石头", 3}}, {{"木头", 4}}, {"木头", 2}, true,
         {{"石头", 3}}, {{"木头", 6}}},
        {"weapons never share an entry", {{"木剑", 1}}, {}, {"木剑", 1}, true, {{"木剑", 1}, {"木剑", 1}}, {}},
        {"a full quick bar sends new entries to the bag", fullQuick, {}, {"木头", 2}, true, fullQuick, {{"木头", 2}}},
        {"full quick bar and bag refuse", fullQuick, fullBag, {"木头", 1}, false, fullQuick, fullBag},
        {"full, but a matching entry has room", fullQuickWithWood, fullBag, {"木头", 1}, true, fullQuickWithWoodAfter,
         fullBag},
    };
    for (const Case& c : cases) {
        Fill(bag->quickBarItems, c.quick);
        Fill(bag->bagItems, c.bag);
        auto item = bag->CreatBagItem(c.add.first, c.add.second);
        EXPECT_EQ(bag->AddItem(item), c.accepted) << c.what;
        EXPECT_EQ(Of(bag->quickBarItems), c.quickAfter) << c.what;
        EXPECT_EQ(Of(bag->bagItems), c.bagAfter) << c.what;
    }
}

// A refusal does not undo what was already placed. Of the 5, 2 top the stack of 18 up to 20, and
// the other 3 stay on the caller's item, which must not be thrown away or added again as 5.
TEST_F(BagManagerTest, RefusalLogsAndLeavesTheRestWithTheCaller) {
    engine::LogCapture log;
    Entries full = Distinct(8);
    full[0] = {"木头", 18};
    Fill(bag->quickBarItems, full);
    Fill(bag->bagItems, Distinct(20));
    auto item = bag->CreatBagItem("木头", 5);
    EXPECT_FALSE(bag->AddItem(item));
    EXPECT_EQ(bag->quickBarItems[0]->count, 20);
    EXPECT_EQ(item->count, 3);
    EXPECT_TRUE(log.Contains("背包和快捷栏已满"));
}

TEST_F(BagManagerTest, MovingBetweenTheLists) {
    struct Case {
        const char* what;
        // Chooses the method and the source list: PutInBag takes from the quick bar, PutInQuickBar
        // from the bag.
        bool toBag;
        Entries quick, bag;
        int move;  // index in the source list
        Entries quickAfter, bagAfter;
    };
    Entries fullBag = Distinct(19);
    // The twentieth entry fills the bag but still has room for 8 stones. Of 15 stones 8 move,
    // giving 20, and 7 stay in the quick bar.
    fullBag.emplace_back("石头", 12);
    Entries fullBagAfter = fullBag;
    fullBagAfter.back() = {"石头", 20};
    // With a free slot the rest opens a new entry: 12 and 15 make 27, so 20 and 7; 17 and 5 make
    // 22, so 20 and 2.
    const Case cases[] = {
        {"15 stones onto 12 in the bag", true, {{"石头", 15}}, {{"石头", 12}}, 0, {}, {{"石头", 20}, {"石头", 7}}},
        {"the rest stays when the bag is full", true, {{"石头", 15}}, fullBag, 0, {{"石头", 7}}, fullBagAfter},
        {"a weapon into the quick bar", false, {{"木头", 3}}, {{"木剑", 1}}, 0, {{"木头", 3}, {"木剑", 1}}, {}},
        {"merging into the quick bar", false, {{"木头", 17}}, {{"木头", 5}}, 0, {{"木头", 20}, {"木头", 2}}, {}},
        {"the quick bar full: nothing moves", false, Distinct(8), {{"木头", 5}}, 0, Distinct(8), {{"木头", 5}}},
    };
    for (const Case& c : cases) {
        Fill(bag->quickBarItems, c.quick);
        Fill(bag->bagItems, c.bag);
        if (c.toBag) {
            bag->PutInBag(bag->quickBarItems[static_cast<size_t>(c.move)]);
        } else {
            bag->PutInQuickBar(bag->bagItems[static_cast<size_t>(c.move)]);
        }
        EXPECT_EQ(Of(bag->quickBarItems), c.quickAfter) << c.what;
        EXPECT_EQ(Of(bag->bagItems), c.bagAfter) << c.what;
    }
    Fill(bag->quickBarItems, {});
    Fill(bag->bagItems, {{"木剑", 1}});
    bag->PutInQuickBar(bag->bagItems[0]);
    ASSERT_EQ(bag->quickBarItems.size(), 1u);
    // Comparing names and counts cannot tell a weapon from a plain item with the same name, so the
    // type is checked separately.
    EXPECT_NE(dynamic_cast<BagItem_Weapon*>(bag->quickBarItems[0].get()), nullptr) << "still a weapon that can be equipped";
}

TEST_F(BagManagerTest, RemoveByNameTakesTheQuickBarFirst) {
    struct Case {
        Entries quick, bag;
        int take;
        Entries quickAfter, bagAfter;
        // How many items could not be found; 0 when the request was met in full.
        int missing;
    };
    // Taking 25 empties the quick bar's 20 and takes 5 of the bag's 10. Taking 35 removes all 30
    // and reports 5 missing, so a short supply is used up and not refused. In the third row the 2
    // go first and then 2 of the 3; emptied entries disappear and the stones between them stay.
    const Case cases[] = {
        {{{"木头", 20}}, {{"木头", 10}}, 25, {}, {{"木头", 5}}, 0},
        {{{"木头", 20}}, {{"木头", 10}}, 35, {}, {}, 5},
        {{{"木头", 2}, {"石头", 4}, {"木头", 3}}, {}, 4, {{"石头", 4}, {"木头", 1}}, {}, 0},
        {{{"石头", 4}}, {{"木头", 1}, {"木头", 2}}, 3, {{"石头", 4}}, {}, 0},
        {{}, {}, 1, {}, {}, 1},
    };
    for (const Case& c : cases) {
        Fill(bag->quickBarItems, c.quick);
        Fill(bag->bagItems, c.bag);
        // Starts at a value that no row expects, so a 0 must have been written by RemoveItem.
        int missing = -1;
        bag->RemoveItem("木头", c.take, missing);
        EXPECT_EQ(Of(bag->quickBarItems), c.quickAfter) << c.take;
        EXPECT_EQ(Of(bag->bagItems), c.bagAfter) << c.take;
        EXPECT_EQ(missing, c.missing) << c.take;
    }
}

TEST_F(BagManagerTest, CountsAndSorting) {
    Fill(bag->quickBarItems, {{"木头", 4}, {"熟肉", 2}});
    Fill(bag->bagItems, {{"铁锭", 2}, {"熟肉", 1}, {"木头", 9}, {"木剑", 1}, {"皮革头盔", 1}, {"泥土", 5}, {"斧头", 1},
                         {"煤炭", 3}, {"生肉", 1}});
    // Counts are summed over both lists: 4 in the quick bar and 9 in the bag.
    EXPECT_EQ(bag->GetItemCount("木头"), 13);
    EXPECT_EQ(bag->GetItemCount("熟肉"), 3);
    EXPECT_EQ(bag->GetItemCount("金锭"), 0);
    bag->OrganizeBag();
    // Blocks, weapons, armour, food, materials; names in plain string order within each.
    Entries sorted = {{"木头", 9}, {"泥土", 5}, {"斧头", 1}, {"木剑", 1}, {"皮革头盔", 1}, {"熟肉", 1}, {"生肉", 1},
                      {"煤炭", 3}, {"铁锭", 2}};
    EXPECT_EQ(Of(bag->bagItems), sorted);
    EXPECT_EQ(Of(bag->quickBarItems), (Entries{{"木头", 4}, {"熟肉", 2}})) << "the quick bar keeps its order";
}

TEST_F(BagManagerTest, StoredRecordsRoundTrip) {
    Fill(bag->quickBarItems, {{"斧头", 1}, {"木头", 20}, {"熟肉", 3}});
    Fill(bag->bagItems, {{"皮革胸甲", 2}, {"泥土", 7}});
    // Differs from the 20 entries at which the bag is full in the tests above, so reading it back
    // shows that the limit is stored as well.
    bag->maxBagNum = 21;
    bag->SaveItem();
    // Just the name and the count are stored, so LoadItem has to find the kind of item again from
    // its name.
    EXPECT_EQ(engine::Settings::GetString("Js_QuickBarItems"),
              R"({"itemList":[{"itemName":"斧头","count":1},{"itemName":"木头","count":20},{"itemName":"熟肉","count":3}]})");
    Fill(bag->quickBarItems, {});
    Fill(bag->bagItems, {});
    // Zeroed along with the lists, so the 21 below can only come from the store.
    bag->maxBagNum = 0;
    bag->LoadItem();
    EXPECT_EQ(Of(bag->quickBarItems), (Entries{{"斧头", 1}, {"木头", 20}, {"熟肉", 3}}));
    EXPECT_EQ(Of(bag->bagItems), (Entries{{"皮革胸甲", 2}, {"泥土", 7}}));
    EXPECT_EQ(bag->maxBagNum, 21);
    EXPECT_EQ(bag->maxQuickBarNum, 8);
    // Checks that loading rebuilt the weapon and the food as their own types and not as plain
    // items.
    EXPECT_NE(dynamic_cast<BagItem_Weapon*>(bag->quickBarItems[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<BagItem_Food*>(bag->quickBarItems[2].get()), nullptr);
}

TEST_F(BagManagerTest, StoredRecordsWithUnknownNamesOrBadTextLoadWhatTheyCan) {
    engine::LogCapture log;
    // The unknown name stands in the middle, to show that the entry after it is still loaded.
    engine::Settings::SetString("Js_QuickBarItems",
                                R"({"itemList":[{"itemName":"木头","count":2},{"itemName":"失传的宝物","count":1},{"itemName":"熟肉","count":1}]})");
    // Cut off in the middle of an entry. The two records are read independently, so the bag ends
    // up empty while the quick bar still loads.
    engine::Settings::SetString("Js_BagItems", R"({"itemList":[{"itemName":"木头","count":)");
    bag->LoadItem();
    EXPECT_EQ(Of(bag->quickBarItems), (Entries{{"木头", 2}, {"熟肉", 1}}));
    EXPECT_TRUE(bag->bagItems.empty());
    EXPECT_TRUE(log.Contains("未找到物品：失传的宝物"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "背包数据无法读取"));
}

TEST_F(BagManagerTest, CreativeModeSavesNothing) {
    // Overrides the survival mode from SetUp. The quick bar is filled afterwards, so the missing
    // key is not due to an empty list.
    engine::Settings::SetInt("GameMode", 1);
    Fill(bag->quickBarItems, {{"木头", 2}});
    bag->SaveItem();
    EXPECT_FALSE(engine::Settings::HasKey("Js_QuickBarItems"));
}

}  // namespace
}  // namespace bagtest
