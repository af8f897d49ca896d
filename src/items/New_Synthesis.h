#pragma once
// The crafting panel: shows a recipe (its result and up to four materials, tinted red when the
// player cannot afford it) and crafts it from the quick bar and the bag.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "items/SynthesisRecipe.h"

class New_Synthesis : public engine::Component {
public:
    static constexpr int kMaterialSlots = 4;

    std::vector<SynthesisRecipe> recipeList;
    std::string recipName;
    engine::Ref<engine::ui::Text> tipText;
    engine::Ref<engine::ui::Image> getItemImg;
    std::vector<engine::Ref<engine::ui::Image>> images;
    std::vector<engine::Ref<engine::ui::Text>> texts;

    void SwitchOneRecipe(const std::string& name);
    void UpdateRepicUI();
    bool CanSynthesis(const std::string& theName) const;
    // Consumes the materials and adds the result. With no room for the result nothing is
    // consumed and the full-bag notice shows.
    void Synthesis();
    void ShowTip(const std::string& tip);

    const SynthesisRecipe* Find(const std::string& name) const;

private:
    engine::Routine HidTip();
};
