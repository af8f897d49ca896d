/*
 * Shows the chosen recipe and crafts it from the items held by the bag manager. SwitchOneRecipe
 * stores a name in recipName, which both the display and Synthesis look up again in recipeList.
 * Crafting checks all materials, takes them, then tries to add the result, and rolls back from a
 * snapshot if that fails. Each outcome that reports to the player goes through ShowTip, whose
 * routine hides the text after three seconds.
 */
#include "items/New_Synthesis.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "items/New_BagManager.h"
#include "ui/LocalizationManager.h"

namespace {

// The materials a craft may take back: every entry with its count before the craft.
struct Snapshot {
    // Shared pointers keep entries alive even if the craft drops them from the lists. Counts are
    // stored separately because the craft changes them on those same objects.
    std::vector<std::shared_ptr<BagItem>> quick, bag;
    std::vector<int> quickCounts, bagCounts;

    explicit Snapshot(const New_BagManager& b) : quick(b.quickBarItems), bag(b.bagItems) {
        // Every list entry must be non-null here.
        for (const auto& e : quick) quickCounts.push_back(e->count);
        for (const auto& e : bag) bagCounts.push_back(e->count);
    }
    // Counts go back onto the original objects, then the old lists replace the current ones. A
    // stack of 5 reduced to 2 is 5 again, and an entry removed at zero returns to its old
    // position. The refreshes come last so that they see the restored data.
    void Restore(New_BagManager& b) const {
        for (size_t i = 0; i < quick.size(); ++i) quick[i]->count = quickCounts[i];
        for (size_t i = 0; i < bag.size(); ++i) bag[i]->count = bagCounts[i];
        b.quickBarItems = quick;
        b.bagItems = bag;
        b.UpateQuick();
        b.UpateBag();
    }
};

}  // namespace

// The first match wins. The pointer leads into recipeList, so it must not be kept across a change
// to that vector.
const SynthesisRecipe* New_Synthesis::Find(const std::string& name) const {
    for (const auto& recipe : recipeList)
        if (recipe.recipeName == name) return &recipe;
    return nullptr;
}

// An unknown recipe or a missing manager gives false; a recipe without materials gives true.
bool New_Synthesis::CanSynthesis(const std::string& theName) const {
    const SynthesisRecipe* recipe = Find(theName);
    New_BagManager* bag = New_BagManager::instance.get();
    if (!recipe || !bag) return false;
    for (const auto& need : recipe->needItem)
        if (bag->GetItemCount(need.itemName) < need.count) return false;
    return true;
}

void New_Synthesis::SwitchOneRecipe(const std::string& name) {
    recipName = name;
    UpdateRepicUI();
}

void New_Synthesis::UpdateRepicUI() {
    New_BagManager* bag = New_BagManager::instance.get();
    if (!bag) return;
    // Worked out once for the whole recipe, so one short material tints the frames of all used
    // slots, not just its own.
    const bool affordable = CanSynthesis(recipName);
    const SynthesisRecipe* recipe = nullptr;
    for (const auto& r : recipeList) {
        if (r.recipeName == recipName) {
            recipe = &r;
            break;
        }
        engine::Debug::Log("未找到配方");
    }
    // An unknown name leaves the panel showing what it showed before.
    if (!recipe) return;
    if (getItemImg) {
        auto info = bag->GetItemInform(recipe->recipeName);
        getItemImg->gameObject()->SetActive(true);
        getItemImg->sprite = info ? info->itemSprite : nullptr;
    }
    // A recipe with two materials fills slots 0 and 1 and hides 2 and 3. Materials beyond the
    // available images or kMaterialSlots are not displayed, though Synthesis still requires them.
    for (size_t i = 0; i < images.size() && i < static_cast<size_t>(kMaterialSlots); ++i) {
        const bool used = i < recipe->needItem.size();
        engine::ui::Image* image = images[i].get();
        engine::ui::Text* label = i < texts.size() ? texts[i].get() : nullptr;
        if (!image) continue;
        image->gameObject()->SetActive(used);
        if (label) label->gameObject()->SetActive(used);
        if (auto* frame = image->transform()->parent() ? image->transform()->parent()->gameObject()->GetComponent<engine::ui::Image>() : nullptr)
            frame->color = !used || affordable ? engine::Color::white() : engine::Color{1, 0.3f, 0.3f, 1};
        // Must come before needItem is indexed, since unused slots lie past its end.
        if (!used) continue;
        const SynthesisItem& need = recipe->needItem[i];
        if (label) label->text = std::to_string(need.count);
        auto info = bag->GetItemInform(need.itemName);
        image->sprite = info ? info->itemSprite : nullptr;
    }
}

void New_Synthesis::Synthesis() {
    if (recipName.empty()) {
        ShowTip(Localize("craft.noRecipe"));
        return;
    }
    const SynthesisRecipe* recipe = Find(recipName);
    New_BagManager* bag = New_BagManager::instance.get();
    if (!recipe || !bag) return;
    // Checked in full before anything is taken, so a shortage needs no rollback.
    for (const auto& need : recipe->needItem) {
        if (bag->GetItemCount(need.itemName) < need.count) {
            ShowTip(Localize("craft.missing"));
            return;
        }
    }
    // Taking the materials may free the place the result needs, so take them first and put
    // everything back when the result still finds no room.
    Snapshot before(*bag);
    for (const auto& need : recipe->needItem) {
        // Required by the call but not read, as the loop above has already confirmed the amounts.
        int missing = 0;
        bag->RemoveItem(need.itemName, need.count, missing);
    }
    if (!bag->AddItem(bag->CreatBagItem(recipe->recipeName, 1))) {
        before.Restore(*bag);
        ShowTip(Localize("bag.full"));
        return;
    }
    ShowTip(Localize("craft.done"));
}

void New_Synthesis::ShowTip(const std::string& tip) {
    // Stops the previous hide timer. Without this, a tip shown 2 s after another would vanish
    // after 1 s instead of 3.
    StopAllRoutines();
    if (!tipText) return;
    tipText->gameObject()->SetActive(true);
    tipText->text = tip;
    StartRoutine(HidTip());
}

engine::Routine New_Synthesis::HidTip() {
    co_await engine::WaitForSeconds(3);
    // Tested again because the text may have gone during the wait.
    if (tipText) tipText->gameObject()->SetActive(false);
}
