#pragma once
// The designers' data in assets/config, read at start: the item catalogue, the recipes and the
// special blocks a video can grant. A malformed file is logged with its name and the place of
// the fault; a malformed entry is logged and skipped, and the game goes on with the rest.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Template.h"
#include "engine/render/Color.h"
#include "items/ItemInfor.h"
#include "items/SynthesisRecipe.h"

namespace designdata {

// Builds the hand model of a weapon from its shape name ("sword", "axe", "pickaxe") and colour.
using ModelMaker = std::function<engine::Template(const std::string& shape, engine::Color color)>;

// The document in `text`, or nothing (logged, naming `file` and the line and column).
std::optional<nlohmann::json> Parse(const std::string& text, const std::string& file);
// The file below assets/, or nothing (logged).
std::optional<nlohmann::json> Load(const std::string& file);

std::vector<std::shared_ptr<ItemInfor>> ReadItems(const nlohmann::json& document, const std::string& file,
                                                  const ModelMaker& makeModel = nullptr);
// Recipes of the three lists "weapon", "armor" and "food", in that order.
std::vector<SynthesisRecipe> ReadRecipes(const nlohmann::json& document, const std::string& file);
std::vector<std::string> ReadNames(const nlohmann::json& document, const std::string& file, const std::string& member);

inline constexpr const char* kItemsFile = "config/items.json";
inline constexpr const char* kRecipesFile = "config/recipes.json";
inline constexpr const char* kSpecialBlocksFile = "config/special_blocks.json";

// The three files as the game reads them; a missing or malformed one gives an empty list.
std::vector<std::shared_ptr<ItemInfor>> LoadItems(const ModelMaker& makeModel = nullptr);
std::vector<SynthesisRecipe> LoadRecipes();
std::vector<std::string> LoadSpecialBlocks();

}  // namespace designdata
