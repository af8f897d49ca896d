/*
 * Turns JSON text into item definitions, recipes and name lists. The Load functions at the end
 * fetch a file through Load and Parse, then hand the document to the matching Read function. That
 * one walks a list with EachEntry, which catches whatever a single element throws, so the readers
 * below report a bad element simply by throwing. Nothing is kept between calls; the results belong
 * to the caller.
 */
#include "items/DesignData.h"

#include <map>

#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"
#include "engine/render/Sprite.h"
#include "items/ItemInfor_Armor.h"
#include "items/ItemInfor_Food.h"
#include "items/ItemInfor_Weapon.h"

namespace designdata {
namespace {

using nlohmann::json;

// Thrown for an entry that cannot be used; the entry is skipped.
struct BadEntry : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Looks the member's text up in `names`, case included: "weapon" does not match "Weapon". A member
// that is absent or not a string throws from the JSON library, an unknown name throws BadEntry;
// there is no default.
template <class E>
E Enum(const json& entry, const char* member, const std::map<std::string, E>& names) {
    std::string name = entry.at(member).get<std::string>();
    auto it = names.find(name);
    if (it == names.end()) throw BadEntry(std::string("\"") + member + "\" is \"" + name + "\", not one of the known names");
    return it->second;
}

// Reads red, green and blue from the low 24 bits, with alpha fixed at 1: "ff8000" gives 255/255 =
// 1, 128/255 = about 0.5, and 0. Text that does not start with a hex number, such as "#ff8000",
// makes std::stoul throw, which skips the entry.
engine::Color Hex(const std::string& text) {
    unsigned long v = std::stoul(text, nullptr, 16);
    return {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
            static_cast<float>(v & 0xff) / 255.0f, 1};
}

std::shared_ptr<ItemInfor> ReadItem(const json& entry, const ModelMaker& makeModel) {
    static const std::map<std::string, ItemType> kTypes = {{"Block", ItemType::Block},   {"Weapon", ItemType::Weapon},
                                                           {"Armor", ItemType::Armor},   {"Food", ItemType::Food},
                                                           {"Material", ItemType::Material}};
    // The type is read first because it decides which class is created; the fields common to every
    // kind are filled in after the switch.
    const ItemType type = Enum(entry, "itemType", kTypes);
    std::shared_ptr<ItemInfor> info;
    switch (type) {
        case ItemType::Weapon: {
            auto w = std::make_shared<ItemInfor_Weapon>();
            // A missing number falls back to 0, but one that is present with the wrong JSON type
            // throws and loses the whole entry.
            w->attack = entry.value("attack", 0.0f);
            w->excavateSpeed = entry.value("excavateSpeed", 0.0f);
            // The model needs both a shape name in the entry and a maker from the caller;
            // otherwise weaponPre stays empty and the colour is not even parsed.
            if (entry.contains("weaponPre") && makeModel)
                w->weaponPre = makeModel(entry.at("weaponPre").get<std::string>(), Hex(entry.value("color", "ffffff")));
            info = w;
            break;
        }
        case ItemType::Armor: {
            auto a = std::make_shared<ItemInfor_Armor>();
            a->armorType = Enum(entry, "armorType", std::map<std::string, ArmorType>{{"Head", ArmorType::Head}, {"Body", ArmorType::Body}});
            a->defense = entry.value("defense", 0.0f);
            info = a;
            break;
        }
        case ItemType::Food: {
            auto f = std::make_shared<ItemInfor_Food>();
            f->satiety = entry.value("satiety", 0.0f);
            f->health = entry.value("health", 0.0f);
            info = f;
            break;
        }
        // A new ItemType needs a case here as well as a name in kTypes, since `info` is
        // dereferenced right after the switch.
        case ItemType::Block:
        case ItemType::Material: info = std::make_shared<ItemInfor>(); break;
    }
    info->itemName = entry.at("itemName").get<std::string>();
    if (info->itemName.empty()) throw BadEntry("\"itemName\" is empty");
    info->itemType = type;
    info->id = entry.at("id").get<int>();
    // Blocks without an icon get a path made from their id, so id 3 loads
    // "textures/icons/block_3". Other kinds without one keep a null sprite.
    std::string icon = entry.value("icon", type == ItemType::Block ? "textures/icons/block_" + std::to_string(info->id) : "");
    if (!icon.empty()) info->itemSprite = engine::Sprite::Load(icon);
    return info;
}

// The type comes from the list the recipe stands in, not from the entry. One bad material throws
// and drops the whole recipe, so a recipe can't end up cheaper than written.
SynthesisRecipe ReadRecipe(const json& entry, ItemType type) {
    SynthesisRecipe recipe;
    recipe.recipeName = entry.at("recipeName").get<std::string>();
    recipe.itemType = type;
    for (const json& need : entry.at("needItem")) {
        SynthesisItem item{need.at("itemName").get<std::string>(), need.at("count").get<int>()};
        if (item.count <= 0) throw BadEntry("a material count is not positive");
        recipe.needItem.push_back(std::move(item));
    }
    // A recipe without materials would cost nothing to make, so it is refused.
    if (recipe.needItem.empty()) throw BadEntry("\"needItem\" is empty");
    return recipe;
}

// Calls `read` on every element of document[member]; an element that fails is logged with its
// place and skipped.
template <class Fn>
void EachEntry(const json& document, const std::string& file, const std::string& member, Fn&& read) {
    // The order of these tests matters: looking up a member in something that is not an object
    // would throw here, outside the try below.
    if (!document.is_object() || !document.contains(member) || !document.at(member).is_array()) {
        engine::Debug::LogError(file + ": \"" + member + "\" is missing or not a list");
        return;
    }
    const json& list = document.at(member);
    for (size_t i = 0; i < list.size(); ++i) {
        // The try sits inside the loop so that a failure costs one element. The readers append
        // after an element has been read completely, so nothing half-filled reaches the result.
        try {
            read(list[i]);
        } catch (const std::exception& e) {
            // The index counts from 0: "items[2]" is the third entry of the list.
            engine::Debug::LogError(file + ": " + member + "[" + std::to_string(i) + "] skipped: " + e.what());
        }
    }
}

}  // namespace

std::optional<json> Parse(const std::string& text, const std::string& file) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        engine::Debug::LogError(file + " cannot be read: " + e.what());
        return std::nullopt;
    }
}

std::optional<json> Load(const std::string& file) {
    auto text = engine::Resources::LoadText(file);
    if (!text) {
        engine::Debug::LogError(file + " is missing");
        return std::nullopt;
    }
    return Parse(*text, file);
}

// Keeps the order of the file and does not look for duplicates; New_BagManager's look-ups take the
// first match, so an earlier entry hides a later one with the same name or id.
std::vector<std::shared_ptr<ItemInfor>> ReadItems(const json& document, const std::string& file,
                                                  const ModelMaker& makeModel) {
    std::vector<std::shared_ptr<ItemInfor>> items;
    EachEntry(document, file, "items", [&](const json& entry) { items.push_back(ReadItem(entry, makeModel)); });
    return items;
}

std::vector<SynthesisRecipe> ReadRecipes(const json& document, const std::string& file) {
    std::vector<SynthesisRecipe> recipes;
    for (auto [member, type] : {std::pair{"weapon", ItemType::Weapon}, {"armor", ItemType::Armor}, {"food", ItemType::Food}})
        EachEntry(document, file, member, [&, type = type](const json& entry) { recipes.push_back(ReadRecipe(entry, type)); });
    return recipes;
}

std::vector<std::string> ReadNames(const json& document, const std::string& file, const std::string& member) {
    std::vector<std::string> names;
    EachEntry(document, file, member, [&](const json& entry) { names.push_back(entry.get<std::string>()); });
    return names;
}

// An empty result can mean a missing file, a malformed one or one without usable entries; the log
// tells them apart.
std::vector<std::shared_ptr<ItemInfor>> LoadItems(const ModelMaker& makeModel) {
    auto document = Load(kItemsFile);
    return document ? ReadItems(*document, kItemsFile, makeModel) : std::vector<std::shared_ptr<ItemInfor>>{};
}

std::vector<SynthesisRecipe> LoadRecipes() {
    auto document = Load(kRecipesFile);
    return document ? ReadRecipes(*document, kRecipesFile) : std::vector<SynthesisRecipe>{};
}

std::vector<std::string> LoadSpecialBlocks() {
    auto document = Load(kSpecialBlocksFile);
    return document ? ReadNames(*document, kSpecialBlocksFile, "TS_cubeList") : std::vector<std::string>{};
}

}  // namespace designdata
