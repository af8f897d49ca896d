// The catalogue and its design data, the bag item kinds (describe, equip, eat) and crafting.
#include <set>

#include "BagFixture.h"
#include "engine/platform/Debug.h"
#include "items/BagItem_Armor.h"
#include "items/BagItem_Food.h"
#include "items/BagItem_Weapon.h"
#include "items/BlockPalette.h"
#include "items/ItemInfor_Food.h"
#include "items/ItemInfor_Weapon.h"
#include "items/New_Synthesis.h"
#include "survival/PlayerInfoExtensions.h"
#include "ui/LocalizationManager.h"
#include "world/BlockFacts.h"

namespace bagtest {
namespace {

using X = PlayerInfoExtensions;

// Each block, drop, recipe and special name is looked up by its exact text in byName, so a rename
// in one data file that misses another fails here.
TEST(DesignDataTest, TheGameDataCoversWhatTheCodeAndTheWorldNeed) {
    engine::LogCapture log;
    auto items = designdata::LoadItems();
    auto recipes = designdata::LoadRecipes();
    auto special = designdata::LoadSpecialBlocks();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    std::map<std::string, std::shared_ptr<ItemInfor>> byName;
    for (const auto& item : items) {
        EXPECT_TRUE(byName.emplace(item->itemName, item).second) << "one definition per name: " << item->itemName;
        EXPECT_TRUE(item->itemSprite) << item->itemName << " has an icon";
    }
    for (const char* name : {"斧头", "木头", "木剑", "生肉", "熟肉"}) EXPECT_TRUE(byName.count(name)) << name;
    // Id 1 is what IdGetItem falls back to for an unknown id, so the catalogue cannot do without
    // it.
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& i) { return i->id == 1; }));
    // Every block a player can place or mine stands for a catalogue block of its id, and every
    // drop is a catalogue item.
    for (int id : BlockPalette::PlaceableBlocks()) {
        const BlockFacts& facts = blocks::Facts(static_cast<uint8_t>(id));
        // This must be an ASSERT: operator[] below would insert a null pointer for a missing name
        // and then dereference it.
        ASSERT_TRUE(byName.count(std::string(facts.itemName))) << "block " << id;
        EXPECT_EQ(byName[std::string(facts.itemName)]->id, id);
        EXPECT_EQ(byName[std::string(facts.itemName)]->itemType, ItemType::Block);
    }
    for (const BlockFacts& facts : blocks::AllFacts())
        if (!facts.drop.empty()) {
            EXPECT_TRUE(byName.count(std::string(facts.drop))) << facts.drop;
        }
    std::set<std::string> crafted;
    for (const auto& recipe : recipes) {
        ASSERT_TRUE(byName.count(recipe.recipeName)) << recipe.recipeName;
        // A recipe takes its type from the section it is listed in, so a sword filed under "food"
        // would disagree with the catalogue here.
        EXPECT_EQ(byName[recipe.recipeName]->itemType, recipe.itemType) << recipe.recipeName;
        crafted.insert(recipe.recipeName);
        for (const auto& need : recipe.needItem) EXPECT_TRUE(byName.count(need.itemName)) << need.itemName;
    }
    // Every weapon, armour piece and food is craftable, except raw meat, which creatures drop.
    for (const auto& item : items) {
        bool craftable = item->itemType == ItemType::Weapon || item->itemType == ItemType::Armor ||
                         (item->itemType == ItemType::Food && item->itemName != "生肉");
        if (craftable) {
            EXPECT_TRUE(crafted.count(item->itemName)) << item->itemName;
        }
    }
    // Adding the bool counts one per weapon. The cast yields null for anything but food, so health
    // is read from food items alone.
    int weapons = 0, harmful = 0;
    for (const auto& item : items) {
        weapons += item->itemType == ItemType::Weapon;
        if (auto food = std::dynamic_pointer_cast<ItemInfor_Food>(item)) harmful += food->health < 0;
    }
    EXPECT_GE(weapons, 5);
    EXPECT_GE(harmful, 1);
    // An empty list would pass the loop below unchecked. There, at() throws for an unknown name
    // and so fails the test instead of adding an entry.
    ASSERT_FALSE(special.empty());
    for (const auto& name : special) EXPECT_EQ(byName.at(name)->itemType, ItemType::Block) << name;
}

TEST(DesignDataTest, AMalformedFileOrEntryIsNamedAndTheRestIsRead) {
    engine::LogCapture log;
    // The doubled comma is on the third line of the text, after the brace and the "items" line,
    // and the message has to say so.
    EXPECT_FALSE(designdata::Parse("{\n  \"items\": [\n    {\"itemName\": \"木头\",,}\n", "config/items.json"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "config/items.json cannot be read"));
    EXPECT_TRUE(log.Contains("line 3"));
    log.Clear();
    // Entry 1 has text where a number belongs and entry 2 an unknown itemType. Both are dropped,
    // so 熟肉, fourth in the file, becomes items[1] of the result, while the messages keep the
    // positions in the file.
    auto document = designdata::Parse(R"({"items": [
        {"itemName": "木头", "itemType": "Block", "id": 13},
        {"itemName": "坏剑", "itemType": "Weapon", "id": "七", "attack": 3},
        {"itemName": "怪东西", "itemType": "Gadget", "id": 9},
        {"itemName": "熟肉", "itemType": "Food", "id": 3002, "satiety": 30, "health": 10}
    ]})", "items.json");
    ASSERT_TRUE(document);
    auto items = designdata::ReadItems(*document, "items.json");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->itemName, "木头");
    EXPECT_EQ(items[1]->itemName, "熟肉");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "items.json: items[1] skipped"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "items.json: items[2] skipped"));
    log.Clear();
    // 木剑 has no needItem and the "armor" section is absent; both are logged, and the complete 熟肉
    // recipe is still read.
    auto recipes = designdata::ReadRecipes(*designdata::Parse(R"({"weapon": [{"recipeName": "木剑"}],
        "food": [{"recipeName": "熟肉", "needItem": [{"itemName": "生肉", "count": 1}]}]})", "recipes.json"), "recipes.json");
    ASSERT_EQ(recipes.size(), 1u);
    EXPECT_EQ(recipes[0].itemType, ItemType::Food);
    EXPECT_TRUE(log.Contains("recipes.json: weapon[0] skipped"));
    EXPECT_TRUE(log.Contains("recipes.json: \"armor\" is missing"));
}

using ItemUseTest = BagFixture;

TEST_F(ItemUseTest, LookUpsAndDescriptions) {
    engine::LogCapture log;
    EXPECT_EQ(bag->GetItemInform("没有的东西"), nullptr);
    EXPECT_TRUE(log.Contains("未找到物品：没有的东西"));
    EXPECT_EQ(bag->IdGetItem(250)->id, 1) << "an unknown id falls back to id 1";
    // The strings are compared whole, markup included. Whole bonuses print without decimals (+4),
    // fractions keep theirs (+1.5), and below a negative value brings its own minus sign instead
    // of a plus.
    EXPECT_EQ(BagItem_Weapon("木剑", 1).ShowInfor(),
              "<color=#EC3BC1>木剑</color>\n<color=#4AA3DB>攻击力 +4\n破坏速度 +1</color>");
    EXPECT_EQ(BagItem_Weapon("斧头", 1).ShowInfor(),
              "<color=#EC3BC1>斧头</color>\n<color=#4AA3DB>攻击力 +2\n破坏速度 +1.5</color>");
    EXPECT_EQ(BagItem_Armor("铁胸甲", 1).ShowInfor(), "<color=#EC3BC1>铁胸甲</color>\n<color=#4AA3DB>防御力 +4</color>");
    EXPECT_EQ(BagItem_Food("毒蘑菇", 1).ShowInfor(),
              "<color=#EC3BC1>毒蘑菇</color>\n<color=#4AA3DB>饱食度 +5\n生命值 -8</color>");
    EXPECT_EQ(BagItem_Food("熟肉", 1).ShowInfor(),
              "<color=#EC3BC1>熟肉</color>\n<color=#4AA3DB>饱食度 +30\n生命值 +10</color>");
    log.Clear();
    auto wood = bag->CreatBagItem("木头", 2);
    bag->quickBarItems = {wood};
    // The argument tells Use which list holds the item: true goes with quickBarItems, false with
    // bagItems.
    wood->Use(true);
    EXPECT_TRUE(log.Contains("无法使用木头"));
    EXPECT_EQ(wood->count, 2);
}

TEST_F(ItemUseTest, DescriptionsFollowTheLanguage) {
    // The singleton outlives the test, so it starts from a fresh instance and is put back to "zh"
    // at the end; left in English, it would break the Chinese texts expected elsewhere.
    LocalizationManager::ResetInstance();
    LocalizationManager::GetInstance().setLang("en");
    EXPECT_EQ(BagItem_Weapon("木剑", 1).ShowInfor(),
              "<color=#EC3BC1>Wooden sword</color>\n<color=#4AA3DB>Attack +4\nDigging speed +1</color>");
    EXPECT_EQ(BagItem_Food("毒蘑菇", 1).ShowInfor(),
              "<color=#EC3BC1>Poison mushroom</color>\n<color=#4AA3DB>Satiety +5\nHealth -8</color>");
    LocalizationManager::GetInstance().setLang("zh");
    LocalizationManager::ResetInstance();
}

TEST_F(ItemUseTest, EatingTable) {
    struct Case {
        const char* food;
        float satiety;
        int health;
        float satietyAfter;
        int healthAfter;
    };
    // In the first row 90 + 30 = 120 and 95 + 10 = 105, both cut to 100. 毒蘑菇 gives 50 + 5 = 55 and
    // 50 - 8 = 42; 生肉 adds 10 and 1.
    const Case cases[] = {
        {"熟肉", 90, 95, 100, 100},  // both clamp at the maximum
        {"熟肉", 20, 50, 50, 60},
        {"毒蘑菇", 50, 50, 55, 42},  // harmful food hurts
        {"生肉", 10, 50, 20, 51},
    };
    for (const Case& c : cases) {
        player->curSatiety = c.satiety;
        player->_currentBlood = c.health;
        Fill(bag->quickBarItems, {{c.food, 2}});
        bag->quickBarItems[0]->Use(true);
        EXPECT_FLOAT_EQ(player->curSatiety, c.satietyAfter) << c.food;
        EXPECT_EQ(X::GetCurrentBlood(*player), c.healthAfter) << c.food;
        EXPECT_EQ(Of(bag->quickBarItems), (Entries{{c.food, 1}})) << "one is eaten";
    }
    // One 生肉 remains from the final case; at a count of zero its entry must go, not stay behind
    // empty.
    bag->quickBarItems[0]->Use(true);
    EXPECT_TRUE(bag->quickBarItems.empty()) << "the last one leaves the list";
}

TEST_F(ItemUseTest, EquippingSwapsTheOldPieceBackAndTakesOneFromAStack) {
    Fill(bag->quickBarItems, {{"木剑", 1}, {"木头", 3}});
    Fill(bag->bagItems, {{"铁头盔", 3}});
    bag->quickBarItems[0]->Use(true);
    ASSERT_TRUE(player->weapon);
    EXPECT_EQ(player->weapon->itemName, "木剑");
    EXPECT_EQ(Of(bag->quickBarItems), (Entries{{"木头", 3}}));
    EXPECT_FLOAT_EQ(player->GetAddAttack(), 4);
    Fill(bag->bagItems, {{"铁头盔", 3}, {"石剑", 1}});
    // 石剑 comes from the bag, yet 木剑 returns to the quick bar, which has room behind 木头: the old
    // piece does not go back to the list the new one left.
    bag->bagItems[1]->Use(false);
    EXPECT_EQ(player->weapon->itemName, "石剑");
    EXPECT_EQ(Of(bag->quickBarItems), (Entries{{"木头", 3}, {"木剑", 1}})) << "the old weapon takes the first free place";
    bag->bagItems[0]->Use(false);
    ASSERT_TRUE(player->Armor_head);
    EXPECT_EQ(player->Armor_head->count, 1);
    EXPECT_EQ(Of(bag->bagItems), (Entries{{"铁头盔", 2}})) << "the rest of the stack stays";
    EXPECT_FLOAT_EQ(player->GetAddDefense(), 2);
}

class CraftingTest : public BagFixture {
protected:
    void SetUp() override {
        BagFixture::SetUp();
        craft = engine::GameObject::Create("Crafting")->AddComponent<New_Synthesis>(
            [](New_Synthesis& s) { s.recipeList = designdata::LoadRecipes(); });
    }
    New_Synthesis* craft = nullptr;
};

TEST_F(CraftingTest, CraftingTable) {
    struct Case {
        const char* what;
        Entries quick, bag;
        const char* recipe;
        bool crafted;
        Entries quickAfter, bagAfter;
    };
    // Eight and twenty entries fill the quick bar and the bag, so a crafted item finds room only
    // if the craft itself empties an entry.
    Entries fullQuick = Distinct(8), fullBag = Distinct(20);
    Entries fullQuickWithWood = fullQuick;
    fullQuickWithWood[3] = {"木头", 3};
    // 木剑 costs three 木头, which empties index 3. The later entries move down one place and the
    // sword becomes the last of eight again.
    Entries fullQuickWithSword = fullQuick;  // the emptied entry leaves, the sword is appended
    fullQuickWithSword.erase(fullQuickWithSword.begin() + 3);
    fullQuickWithSword.emplace_back("木剑", 1);
    Entries fullQuickWithMoreWood = fullQuick;
    fullQuickWithMoreWood[3] = {"木头", 4};
    Entries fullBagWithMeat = fullBag;
    fullBagWithMeat[0] = {"生肉", 2};  // one stays: eating into it frees no place
    // The first row takes two 木头 from the quick bar and one from the bag. The last row shows the
    // cost of 铁剑: 木头 goes from 5 to 4 and 铁锭 from 4 to 1, so both entries stay.
    const Case cases[] = {
        {"wood from both lists, quick bar first", {{"木头", 2}}, {{"木头", 1}}, "木剑", true, {{"木剑", 1}}, {}},
        {"not enough", {{"木头", 2}}, {}, "木剑", false, {{"木头", 2}}, {}},
        {"the used-up materials make room", fullQuickWithWood, fullBag, "木剑", true, fullQuickWithSword, fullBag},
        {"no room: nothing is consumed", fullQuickWithMoreWood, fullBagWithMeat, "熟肉", false, fullQuickWithMoreWood,
         fullBagWithMeat},
        {"two materials", {{"木头", 5}, {"铁锭", 4}}, {}, "铁剑", true, {{"木头", 4}, {"铁锭", 1}, {"铁剑", 1}}, {}},
    };
    for (const Case& c : cases) {
        Fill(bag->quickBarItems, c.quick);
        Fill(bag->bagItems, c.bag);
        // CanSynthesis looks at materials, not at room, so it is true in the "no room" row
        // although Synthesis then refuses. The row is recognised by its label, which must keep
        // that beginning.
        EXPECT_EQ(craft->CanSynthesis(c.recipe), c.crafted || std::string(c.what).starts_with("no room")) << c.what;
        craft->SwitchOneRecipe(c.recipe);
        craft->Synthesis();
        EXPECT_EQ(Of(bag->quickBarItems), c.quickAfter) << c.what;
        EXPECT_EQ(Of(bag->bagItems), c.bagAfter) << c.what;
    }
}

TEST_F(CraftingTest, MessagesAndWeaponsNeverStack) {
    auto* tip = engine::GameObject::Create("Tip")->AddComponent<engine::ui::Text>();
    craft->tipText = tip;
    craft->Synthesis();
    EXPECT_EQ(tip->text, "未选择配方");
    Fill(bag->quickBarItems, {{"木头", 6}});
    craft->SwitchOneRecipe("木剑");
    craft->Synthesis();
    EXPECT_EQ(tip->text, "合成成功");
    // Six 木头 pay for two swords at three each: this craft uses the last of them and the next finds
    // none.
    craft->Synthesis();
    craft->Synthesis();
    EXPECT_EQ(tip->text, "材料不足");
    EXPECT_EQ(Of(bag->quickBarItems), (Entries{{"木剑", 1}, {"木剑", 1}}));
}

}  // namespace
}  // namespace bagtest
