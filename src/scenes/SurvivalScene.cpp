/*
 * Builds the whole survival scene in code. The shared game base comes first, then the items and
 * drop templates, then the HUD and its panels, and last the creature spawner. The builders
 * communicate through public fields: each creates its widgets and stores them in the bag manager,
 * the player manager or the crafting component, which drive them at run time. Two things must be
 * kept when changing it: the order of calls, since later steps read what earlier ones stored, and
 * the order in which children are created, since several places reach them by index.
 */
#include "scenes/SurvivalScene.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ToggleGroup.h"
#include "items/AD_GetWeapon.h"
#include "items/CarryPickUp.h"
#include "items/CarryPutDown.h"
#include "items/DesignData.h"
#include "items/New_BagManager.h"
#include "items/New_BagSolt.h"
#include "items/New_Synthesis.h"
#include "items/OpenDaGu.h"
#include "items/Pickupable.h"
#include "player/InputJump.h"
#include "player/PlayerController.h"
#include "player/PlayerIO.h"
#include "scenes/CreatureKit.h"
#include "scenes/GameSceneKit.h"
#include "scenes/GuidanceKit.h"
#include "scenes/HandModels.h"
#include "scenes/UiKit.h"
#include "survival/New_PlayerManager.h"
#include "survival/New_TimeManager.h"
#include "survival/SurvivalKeys.h"
#include "survival/WeaponManager.h"
#include "survival/WhenDie.h"
#include "ui/ClickRewardPanel.h"
#include "ui/LocalizationManager.h"
#include "ui/PauseMenu.h"
#include "ui/ShowPlayerInfo.h"
#include "world/SkyboxManager.h"
#include "world/World.h"
#include "world/WorldStatsDisplay.h"

namespace scenes {

using namespace engine;
namespace eui = engine::ui;
using eui::TextAnchor;

namespace {

// Slots are 68 wide and set 72 apart, which leaves a gap of 4. The bag's 24 slots in 6 columns
// make 4 rows.
constexpr float kSlot = 72;
constexpr int kQuickSlots = 8, kBagColumns = 6, kBagSlots = 24;
const Color kSheet{0.1f, 0.08f, 0.07f, 0.92f};

// Calls `f` on a component that may be gone by the time a button is pressed.
template <class T, class F>
std::function<void()> On(T* target, F f) {
    // The closure holds a Ref and not the raw pointer, so each press can test whether the target
    // still exists.
    Ref<T> ref = target;
    return [ref, f] {
        if (ref) f(*ref.get());
    };
}

eui::Image* Sheet(GameObject* parent, const std::string& name, glm::vec2 size) {
    auto* sheet = ui::MakeImage(parent, name, "textures/ui/panel", {0.5f, 0.5f}, {0, 0}, size);
    sheet->type = eui::Image::Type::Sliced;
    return sheet;
}

eui::Text* Label(GameObject* parent, const std::string& key, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                 int fontSize, TextAnchor align = TextAnchor::MiddleCenter) {
    // The key is looked up once, while the scene is being built, and the text then stays as it is
    // until something sets it.
    auto* text = ui::MakeText(parent, Localize(key), anchor, position, size, fontSize, align);
    // Labels often lie on top of buttons and must not catch the pointer in their place.
    text->raycastTarget = false;
    return text;
}

// A slot object: child 0 the icon with the slot widget, child 1 the count label.
New_BagSolt* MakeSlot(GameObject* row, int index, glm::vec2 position, bool quick, bool bagQuick) {
    auto* slot = ui::MakeImage(row, "Slot" + std::to_string(index), "textures/ui/slot", {0.5f, 0.5f}, position, {68, 68});
    // The icon is made before the count label, which fixes their child indices at 0 and 1;
    // anything added to a slot has to come after them.
    auto* icon = ui::MakeImage(slot->gameObject(), "Icon", "", {0.5f, 0.5f}, {0, 0}, {56, 56});
    // Fully transparent while the slot has no picture, since an image without a sprite would show
    // as a plain white square.
    icon->color = {1, 1, 1, 0};
    auto* count = ui::MakeText(slot->gameObject(), "", {1, 0}, {-4, 2}, {40, 24}, 18, TextAnchor::LowerRight);
    count->raycastTarget = false;
    count->gameObject()->SetActive(false);
    // The widget sits on the icon, so the slot object itself is the parent of what is returned.
    // The flags tell three uses apart: quick bar (true, false), its copy in the bag (false, true)
    // and the bag grid (false, false).
    return icon->gameObject()->AddComponent<New_BagSolt>([&](New_BagSolt& s) {
        s.isQuickBar = quick;
        s.isBagQuickBar = bagQuick;
    });
}

GameObject* SlotRow(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position) {
    // The row has no size of its own, so its slots, anchored to its middle, are placed relative to
    // the row's single point.
    auto* row = eui::CreateUIObject(name, parent);
    ui::Place(row, anchor, position, {0, 0});
    return row;
}

GameObject* Frame(GameObject* parent, const std::string& name) {
    auto* frame = ui::MakeImage(parent, name, "textures/ui/slot_selected", {0.5f, 0.5f}, {-10, -10}, {80, 80});
    // The frame lies over a slot, so it must let the pointer through to the item below.
    frame->raycastTarget = false;
    frame->color = {1, 0.95f, 0.6f, 0.45f};  // drawn over the slot: the item shows through
    frame->gameObject()->SetActive(false);  // until a slot is chosen
    return frame->gameObject();
}

void MakeVitals(GameObject* hud, New_PlayerManager& player) {
    // Makes an icon and a bar beside it and returns only the coloured fill, the part that has to
    // change. The fill keeps its full size of 236 and is shortened through its fill amount.
    auto bar = [&](const std::string& name, const std::string& icon, float y, Color fill) {
        ui::MakeImage(hud, name + "Icon", icon, {0, 1}, {140, y}, {36, 36})->raycastTarget = false;
        auto* back = ui::MakeImage(hud, name + "Back", "textures/ui/bar_back", {0, 1}, {184, y + 4}, {240, 28});
        back->raycastTarget = false;
        auto* filled = ui::MakeImage(back->gameObject(), name, "textures/ui/white", {0, 0.5f}, {0, 0}, {236, 22});
        filled->type = eui::Image::Type::Filled;
        filled->fillMethod = eui::Image::FillMethod::Horizontal;
        filled->color = fill;
        filled->raycastTarget = false;
        return filled;
    };
    player.hpImg = bar("Hp", "textures/ui/heart", -18, {1, 0.3f, 0.3f, 1});
    player.satietyImg = bar("Satiety", "textures/ui/hunger", -60, {1, 0.75f, 0.25f, 1});
    player.liveTime_text = Label(hud, "", {0.5f, 1}, {0, -18}, {360, 36}, 24);
}

void MakeQuickBar(GameObject* hud, New_BagManager& bag) {
    auto* back = ui::MakeImage(hud, "QuickBar", "textures/ui/panel", {0.5f, 0}, {0, 8}, {kQuickSlots * kSlot + 16, 88});
    back->type = eui::Image::Type::Sliced;
    auto* row = SlotRow(back->gameObject(), "Slots", {0.5f, 0.5f}, {0, 0});
    // The offset of 3.5 centres the eight slots: slot 0 is at -252 and slot 7 at 252. With half a
    // slot of 34 added they reach 286 to each side, inside the back's half width of 296.
    for (int i = 0; i < kQuickSlots; ++i) MakeSlot(row, i, {(i - 3.5f) * kSlot, 0}, true, false);
    bag.quickBar_tra = row->transform();
    // The frame hangs on the back and not on the row, so the row's children remain slots only and
    // their indices match the slot numbers.
    bag.sclectTra = Frame(back->gameObject(), "Selected")->transform();
}

void MakeItemInfo(GameObject* canvas, New_BagManager& bag) {
    auto* panel = ui::MakeImage(canvas, "ItemInfor", "textures/ui/panel", {0, 0}, {0, 0}, {260, 120});
    panel->type = eui::Image::Type::Sliced;
    // The panel and its text ignore the pointer, so showing them over a slot does not cut the slot
    // off from it.
    panel->raycastTarget = false;
    // With the pivot at the middle of the lower edge, a position given to the panel is where its
    // bottom centre lands, and the panel extends upwards from there.
    panel->rectTransform()->pivot = {0.5f, 0};
    bag.itemInfor_text = ui::MakeText(panel->gameObject(), "", {0.5f, 0.5f}, {0, 0}, {240, 110}, 20, TextAnchor::MiddleCenter);
    bag.itemInfor_text->raycastTarget = false;
    bag.itemInfor_obj = panel->gameObject();
    panel->gameObject()->SetActive(false);
}

// The big panels are canvases of their own, shown and hidden whole: a hidden canvas costs
// nothing, while the hidden children of a shown one are still laid out every frame.
GameObject* PanelCanvas(const std::string& name) {
    GameObject* canvas = ui::MakeCanvas(name, 5);
    canvas->SetActive(false);
    return canvas;
}

void MakeBagPanel(New_BagManager& bag) {
    GameObject* canvas = PanelCanvas("BagPanel");
    auto* panel = ui::MakePanel(canvas, "Shade", {0, 0, 0, 0.6f});
    auto* sheet = Sheet(panel->gameObject(), "Sheet", {980, 600});
    GameObject* s = sheet->gameObject();
    Label(s, "bag.title", {0.5f, 1}, {0, -12}, {400, 40}, 30);
    // Equipment and attributes on the left.
    auto equip = [&](const std::string& name, const std::string& key, float y) {
        auto* frame = ui::MakeImage(s, name + "Frame", "textures/ui/slot", {0, 1}, {40, y}, {76, 76});
        Label(s, key, {0, 1}, {124, y - 20}, {120, 36}, 22, TextAnchor::MiddleLeft);
        auto* image = ui::MakeImage(frame->gameObject(), name, "", {0.5f, 0.5f}, {0, 0}, {60, 60});
        image->color = {1, 1, 1, 0};
        return image;
    };
    bag.weaponImg = equip("Weapon", "bag.weapon", -70);
    bag.armorHeadImg = equip("Head", "bag.head", -160);
    bag.armorBodyImg = equip("Body", "bag.body", -250);
    bag.attrText = ui::MakeText(s, "", {0, 1}, {40, -350}, {220, 80}, 22, TextAnchor::UpperLeft);
    // The quick-bar copy and the bag grid on the right.
    Label(s, "bag.quickBar", {0, 1}, {300, -60}, {300, 30}, 20, TextAnchor::MiddleLeft);
    auto* quick = SlotRow(s, "QuickSlots", {0, 1}, {340, -130});
    // These are separate slot objects from those of the HUD's quick bar; only the second flag
    // marks them as its copy.
    for (int i = 0; i < kQuickSlots; ++i) MakeSlot(quick, i, {i * kSlot, 0}, false, true);
    bag.bagQuick_tra = quick->transform();
    auto* grid = SlotRow(s, "BagSlots", {0, 1}, {340, -230});
    for (int i = 0; i < kBagSlots; ++i) {
        // The remainder gives the column and the whole division the row: slot 7 is in column 1 of
        // row 1, at {72, -72}, and slot 23 in column 5 of row 3, at {360, -216}.
        New_BagSolt* slot = MakeSlot(grid, i, {(i % kBagColumns) * kSlot, -(i / kBagColumns) * kSlot}, false, false);
        // The button is added to the slot object, the parent of the widget, and so becomes child 2
        // behind the icon and the count. Its callback is bound to this very slot, so a press acts
        // on the slot it covers.
        auto* unlock = ui::MakeButton(slot->transform()->parent()->gameObject(), "Unlock", Localize("bag.unlock"),
                                      {0.5f, 0.5f}, {0, 0}, {64, 64}, On(slot, [](New_BagSolt& w) { w.Ad_GetNewGrid(); }));
        slot->adBtn = unlock->gameObject();
    }
    bag.bag_tra = grid->transform();
    // Made after both rows of slots, so it is drawn on top of them. It belongs to the sheet, which
    // lets one frame serve the quick-bar copy and the grid alike.
    bag.sclectTra2 = Frame(s, "Chosen")->transform();
    float y = -560;
    ui::MakeButton(s, "Use", Localize("bag.use"), {0, 1}, {300, y}, {150, 54}, On(&bag, [](New_BagManager& b) { b.But_EqItem(); }));
    ui::MakeButton(s, "Discard", Localize("bag.discard"), {0, 1}, {470, y}, {150, 54},
                   On(&bag, [](New_BagManager& b) { b.DiscardChoicedItem(); }));
    ui::MakeButton(s, "Organize", Localize("bag.organize"), {0, 1}, {640, y}, {150, 54},
                   On(&bag, [](New_BagManager& b) { b.OrganizeBag(); }));
    // Close goes through the same OpenBag call as the HUD's bag button and does not hide the
    // canvas itself, so the bag manager takes part in both.
    ui::MakeButton(s, "Close", Localize("bag.close"), {0, 1}, {810, y}, {150, 54}, On(&bag, [](New_BagManager& b) { b.OpenBag(); }));
    // The bag manager gets the canvas and not the sheet, so the panel is shown and hidden as a
    // whole.
    bag.bagUi = canvas;
}

// One tab of the crafting panel and its list of recipe buttons.
void MakeRecipeList(GameObject* sheet, New_BagManager& bag, New_Synthesis& craft, eui::ToggleGroup& group, int tab,
                    ItemType type) {
    static const char* keys[] = {"craft.weapons", "craft.armor", "craft.food"};
    // Tabs are 160 wide and 170 apart: tab 0 starts at 30, tab 1 at 200 and tab 2 at 370.
    auto* back = ui::MakeImage(sheet, std::string("Tab") + keys[tab], "textures/ui/button", {0, 1}, {30 + tab * 170.0f, -60}, {160, 50});
    back->type = eui::Image::Type::Sliced;
    auto* lit = ui::MakeImage(back->gameObject(), "On", "textures/ui/button_pressed", {0.5f, 0.5f}, {0, 0}, {160, 50});
    lit->type = eui::Image::Type::Sliced;
    lit->raycastTarget = false;
    Label(back->gameObject(), keys[tab], {0.5f, 0.5f}, {0, 0}, {160, 50}, 22);
    // The lit image is the toggle's graphic, visible while the tab is on. The common group keeps
    // the tabs exclusive.
    auto* toggle = back->gameObject()->AddComponent<eui::Toggle>([&](eui::Toggle& t) {
        t.graphic = lit;
        t.group = &group;
    });
    // The first tab starts on, matching the one list left active below. Setting it silently keeps
    // callbacks from running while the panel is half built.
    toggle->SetIsOnWithoutNotify(tab == 0);
    auto* list = eui::CreateUIObject(std::string("List") + keys[tab], sheet);
    ui::Place(list, {0, 1}, {30, -130}, {520, 420});
    // Counts only the recipes of this tab, so skipped ones leave no holes in the grid. The eighth
    // match has n = 7 and lands in column 1 of row 1, at {84, -84}.
    int n = 0;
    for (const auto& recipe : craft.recipeList) {
        if (recipe.itemType != type) continue;
        // A copy, which the button's callback captures in turn, so the callback does not depend on
        // the recipe list staying in place.
        std::string name = recipe.recipeName;
        // Named as the guided tips look for it: the recipe followed by "UI".
        auto* button = ui::MakeButton(list, name + "UI", "", {0, 1}, {(n % 6) * 84.0f, -(n / 6) * 84.0f}, {76, 76},
                                      On(&craft, [name](New_Synthesis& c) { c.SwitchOneRecipe(name); }));
        auto* icon = ui::MakeImage(button->gameObject(), "Icon", "", {0.5f, 0.5f}, {0, 0}, {58, 58});
        // The item catalogue has to be loaded by now, which SetUpItems does before the HUD is
        // built. An item that is not found gives a button without a picture.
        auto info = bag.GetItemInform(name);
        icon->sprite = info ? info->itemSprite : nullptr;
        icon->raycastTarget = false;
        ++n;
    }
    list->SetActive(tab == 0);
    // The comma joins two assignments under one condition, so each tab stores both its list and
    // its toggle.
    if (tab == 0) bag.HC_weapon = list, bag.toggle_weapon = toggle;
    if (tab == 1) bag.HC_armor = list, bag.toggle_armor = toggle;
    if (tab == 2) bag.HC_food = list, bag.toggle_food = toggle;
    // Added last, when this tab's list and toggle are already stored. The new value is ignored:
    // the listener only tells the bag manager that the choice has changed.
    toggle->onValueChanged.AddListener([ref = Ref<New_BagManager>(&bag)](bool) {
        if (ref) ref->ChangeHeChengList();
    });
}

GameObject* MakeCraftPanel(New_BagManager& bag) {
    GameObject* canvas = PanelCanvas("Craft");
    auto* panel = ui::MakePanel(canvas, "Shade", {0, 0, 0, 0.6f});
    auto* sheet = Sheet(panel->gameObject(), "Sheet", {980, 600});
    GameObject* s = sheet->gameObject();
    Label(s, "craft.title", {0.5f, 1}, {0, -12}, {400, 40}, 30);
    // The recipes are loaded as the component is set up, because the lists made below walk through
    // them at once.
    auto* craft = panel->gameObject()->AddComponent<New_Synthesis>([](New_Synthesis& c) { c.recipeList = designdata::LoadRecipes(); });
    auto* group = panel->gameObject()->AddComponent<eui::ToggleGroup>();
    // The tab numbers index the title keys in MakeRecipeList and choose the bag fields there, so
    // number, key and item type must change together.
    for (auto [tab, type] : {std::pair{0, ItemType::Weapon}, {1, ItemType::Armor}, {2, ItemType::Food}})
        MakeRecipeList(s, bag, *craft, *group, tab, type);
    auto* result = ui::MakeImage(s, "ResultFrame", "textures/ui/slot", {1, 1}, {-200, -90}, {110, 110});
    craft->getItemImg = ui::MakeImage(result->gameObject(), "Result", "", {0.5f, 0.5f}, {0, 0}, {90, 90});
    craft->getItemImg->gameObject()->SetActive(false);
    // Two columns of material slots: i = 0 is at {-400, -260}, i = 1 at {-200, -260}, and i = 2
    // starts the next row at {-400, -360}.
    for (int i = 0; i < New_Synthesis::kMaterialSlots; ++i) {
        auto* frame = ui::MakeImage(s, "Material" + std::to_string(i), "textures/ui/slot", {1, 1},
                                    {-400 + (i % 2) * 200.0f, -260 - (i / 2) * 100.0f}, {80, 80});
        auto* image = ui::MakeImage(frame->gameObject(), "Icon", "", {0.5f, 0.5f}, {0, 0}, {60, 60});
        auto* count = ui::MakeText(frame->gameObject(), "", {1, 0.5f}, {60, 0}, {60, 40}, 24, TextAnchor::MiddleLeft);
        image->gameObject()->SetActive(false);
        count->gameObject()->SetActive(false);
        // Image and count are appended in the same pass, so one index refers to the same material
        // in both lists.
        craft->images.push_back(image);
        craft->texts.push_back(count);
    }
    craft->tipText = Label(s, "", {1, 0}, {-260, 150}, {400, 40}, 24);
    craft->tipText->gameObject()->SetActive(false);
    ui::MakeButton(s, "Synthesis", Localize("craft.make"), {1, 0}, {-330, 40}, {180, 60},
                   On(craft, [](New_Synthesis& c) { c.Synthesis(); }));
    // A Ref, so that Close does nothing if the canvas has been destroyed; it hides the whole
    // canvas and not just the sheet.
    Ref<GameObject> self = canvas;
    ui::MakeButton(s, "Close", Localize("bag.close"), {1, 0}, {-120, 40}, {160, 60}, [self] {
        if (self) self->SetActive(false);
    });
    // Callers get the canvas, the object to switch on and off; the crafting component sits one
    // level down, on the shade.
    return canvas;
}

// A centred question with two answers.
GameObject* MakeOffer(GameObject* canvas, const std::string& name, const std::string& textKey, const std::string& yesKey,
                      std::function<void()> yes, const std::string& noKey, std::function<void()> no) {
    auto* panel = ui::MakePanel(canvas, name, {0, 0, 0, 0.55f});
    // The sheet must stay child 0 of the panel, with the question, Yes and No as its children 0, 1
    // and 2: MakeHud finds the Yes button of the weapon offer by these indices.
    auto* sheet = Sheet(panel->gameObject(), "Sheet", {560, 300});
    Label(sheet->gameObject(), textKey, {0.5f, 1}, {0, -40}, {520, 120}, 30);
    ui::MakeButton(sheet->gameObject(), "Yes", Localize(yesKey), {0.5f, 0}, {-130, 40}, {220, 64}, std::move(yes));
    ui::MakeButton(sheet->gameObject(), "No", Localize(noKey), {0.5f, 0}, {130, 40}, {220, 64}, std::move(no));
    panel->gameObject()->SetActive(false);
    return panel->gameObject();
}

Template DeathPanel() {
    // Nothing is built here: the objects come into being when the template is run. They start
    // without a parent, and ShowPlayerInfo is given the canvas meant for them.
    return Template{[] {
        auto* panel = eui::CreateUIObject("DeathPanel", nullptr);
        ui::Stretch(panel);
        panel->AddComponent<eui::Image>([](eui::Image& i) { i.color = {0.35f, 0, 0, 0.6f}; });
        // Added before the buttons, whose callbacks are bound to this component.
        auto* die = panel->AddComponent<WhenDie>();
        auto* sheet = Sheet(panel, "Sheet", {560, 300});
        Label(sheet->gameObject(), "death.title", {0.5f, 1}, {0, -40}, {520, 100}, 40);
        ui::MakeButton(sheet->gameObject(), "Replay", Localize("death.replay"), {0.5f, 0}, {-130, 40}, {220, 64},
                       On(die, [](WhenDie& w) { w.OnReplay(); }));
        ui::MakeButton(sheet->gameObject(), "Revive", Localize("death.revive"), {0.5f, 0}, {130, 40}, {220, 64},
                       On(die, [](WhenDie& w) { w.OnAdClick(); }));
        return panel;
    }};
}

// Something lying in the world: a falling body with a small solid child (child 0), a trigger
// that finds the player and a camera-facing picture. Triggers are tested against the terrain's
// meshes at every physics step, so they are kept small.
GameObject* DropBody(const std::string& name, float triggerRadius, float pictureScale, std::shared_ptr<Sprite> sprite) {
    auto* drop = GameObject::Create(name);
    // Rays that skip this layer pass through the drop, so it does not hide the block behind it
    // from them. The solid child needs the same layer, as it is an object of its own.
    drop->layer = LayerMask::NameToLayer("Ignore Raycast");
    drop->AddComponent<Rigidbody>();
    drop->AddComponent<SphereCollider>([&](SphereCollider& c) {
        c.isTrigger = true;
        c.radius = triggerRadius;
    });
    auto* solid = GameObject::Create("Solid");
    solid->layer = drop->layer;
    solid->transform()->SetParent(drop->transform(), false);
    solid->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = glm::vec3(0.3f); });
    // Must remain the second child, after the solid one: PickUpTemplate fetches the picture as
    // child 1.
    auto* picture = GameObject::Create("Picture");
    picture->transform()->SetParent(drop->transform(), false);
    picture->transform()->setLocalScale(glm::vec3(pictureScale));
    picture->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
        r.billboard = true;
        // The sprite is this function's own copy of the pointer, so moving it away leaves the
        // template's pointer intact for the next drop.
        r.sprite = std::move(sprite);
    });
    return drop;
}

// A dropped item; its picture is set from its name at its first frame. The trigger reaches the
// player from a block mined a few steps away.
Template PickUpTemplate() {
    return Template{[] {
        auto* drop = DropBody("PickUp", 2.5f, 1, nullptr);
        auto* picture = drop->transform()->GetChild(1)->gameObject()->GetComponent<SpriteRenderer>();
        drop->AddComponent<Pickupable>([&](Pickupable& p) { p.sprite = picture; });
        return drop;
    }};
}

Template AdWeaponTemplate(const std::string& weaponName, const std::shared_ptr<ItemInfor>& info) {
    // The name and the item's data are captured by value and outlive this call. Without data the
    // drop still works as an object but has no picture.
    return Template{[weaponName, info] {
        auto* drop = DropBody("AdWeapon", 1.5f, 2.5f, info ? info->itemSprite : nullptr);
        drop->AddComponent<AD_GetWeapon>([&](AD_GetWeapon& a) { a.weaponName = weaponName; });
        return drop;
    }};
}

void MakeButtons(GameObject* hud, GameBase& base, GameObject* craftPanel) {
    // Break and Place are made without a callback; the component added to the button's object
    // takes that role.
    auto* breakButton = ui::MakeButton(hud, "Break", Localize("hud.break"), {1, 0}, {-210, 250}, {100, 100});
    breakButton->gameObject()->AddComponent<Carry::Scripts::CarryPickUp>();
    auto* placeButton = ui::MakeButton(hud, "Place", Localize("hud.place"), {1, 0}, {-320, 150}, {100, 100});
    placeButton->gameObject()->AddComponent<CarryPutDown>();
    auto* jump = ui::MakeImage(hud, "Jump", "textures/ui/jump", {1, 0}, {-60, 120}, {130, 130});
    jump->gameObject()->AddComponent<InputJump>();
    base.controller->toggleRun = MakeToggle(hud, "Run", Localize("hud.run"), {-24, -24});
    ui::MakeButton(hud, "OpenBag", Localize("hud.bag"), {1, 1}, {-148, -30}, {110, 56},
                   On(base.bag, [](New_BagManager& b) { b.OpenBag(); }));
    Ref<GameObject> craft = craftPanel;
    ui::MakeButton(hud, "CraftButton", Localize("hud.craft"), {1, 1}, {-268, -30}, {110, 56}, [craft] {
        // The button flips the canvas's own active flag, so the same press opens and closes the
        // panel.
        if (craft) craft->SetActive(!craft->activeSelf());
    });
    // The three buttons on the left are 48 high and 56 apart, which leaves 8 between them.
    ui::MakeButton(hud, "Rescue", Localize("hud.rescue"), {0, 1}, {16, -140}, {110, 48},
                   On(base.manager, [](New_PlayerManager& p) { p.ReturnToStart(); }));
    ui::MakeButton(hud, "Food", Localize("hud.food"), {0, 1}, {16, -196}, {110, 48},
                   On(base.bag, [](New_BagManager& b) { b.Ad_GetFood(); }));
    ui::MakeButton(hud, "Special", Localize("hud.special"), {0, 1}, {16, -252}, {110, 48},
                   On(base.bag, [](New_BagManager& b) { b.GetTeShuCube(); }));
}

void MakeDayClock(GameObject* hud, GameBase& base) {
    auto* dial = ui::MakeImage(hud, "Time", "textures/ui/day_dial", {1, 1}, {-400, -16}, {64, 64});
    dial->raycastTarget = false;
    // Rotation and scaling go around the pivot, so it is moved to the middle of the dial. The
    // position is then set again to keep the dial in place: half of its 64 units takes {-400, -16}
    // to {-432, -48}.
    dial->rectTransform()->pivot = {0.5f, 0.5f};
    dial->rectTransform()->anchoredPosition = {-432, -48};
    Ref<SkyboxManager> sky = base.skybox;
    GameObject::Create("TimeManager")->AddComponent<New_TimeManager>([&](New_TimeManager& t) {
        t.targetImage = dial;
        t.skyboxManager = sky;
    });
}

// Builds the play screen and then the panels above it. The crafting panel comes before the
// buttons, the keys and the tips, because all three are handed parts of it.
void MakeHud(GameBase& base) {
    GameObject* hud = base.hud;
    New_BagManager& bag = *base.bag;
    New_PlayerManager& player = *base.manager;
    base.controller->fixedjoystick = MakeJoystick(hud);
    MakeVitals(hud, player);
    MakeQuickBar(hud, bag);
    MakeProgressRing(hud, player);
    MakeDayClock(hud, base);
    auto* crosshair = ui::MakeImage(hud, "Crosshair", "textures/ui/reticule", {0.5f, 0.5f}, {0, 0}, {36, 36});
    crosshair->raycastTarget = false;
    auto* fps = ui::MakeText(hud, "FPS: 0", {0, 1}, {16, -90}, {120, 30}, 18, TextAnchor::UpperLeft);
    fps->raycastTarget = false;
    base.world->gameObject()->AddComponent<WorldStatsDisplay>([fps](WorldStatsDisplay& w) { w.statsText = fps; });

    MakeBagPanel(bag);
    GameObject* craft = MakeCraftPanel(bag);
    MakeButtons(hud, base, craft);
    MakeItemInfo(ui::MakeCanvas("InfoCanvas", 6), bag);
    GameObject* offers = ui::MakeCanvas("OfferCanvas", 8);
    // Both answers call ChangeTime(1) and hide the offer; accepting also calls Ad_GetBlood first.
    // The callbacks find the player manager through its static instance at the time of the press
    // and test it, so they hold no reference that could go stale.
    player.adGetHp_obj = MakeOffer(
        offers, "AdGetHp", "offer.lowHealth", "offer.watch",
        On(&bag, [](New_BagManager& b) {
            b.Ad_GetBlood();
            b.ChangeTime(1);
            if (New_PlayerManager::instance && New_PlayerManager::instance->adGetHp_obj)
                New_PlayerManager::instance->adGetHp_obj->SetActive(false);
        }),
        "offer.decline", On(&bag, [](New_BagManager& b) {
            b.ChangeTime(1);
            if (New_PlayerManager::instance && New_PlayerManager::instance->adGetHp_obj)
                New_PlayerManager::instance->adGetHp_obj->SetActive(false);
        }));
    // Yes has no callback here, as the button itself is handed to the bag manager below. The No
    // callback reads the panel from the bag manager when pressed, since the field is only filled
    // after this call.
    GameObject* weaponOffer = MakeOffer(offers, "AdGetWeapon", "offer.weapon", "offer.watch", nullptr, "offer.decline",
                                        On(&bag, [](New_BagManager& b) {
                                            if (b.ad_GetWeaponPanle) b.ad_GetWeaponPanle->SetActive(false);
                                            b.ChangeTime(1);
                                        }));
    bag.ad_GetWeaponPanle = weaponOffer;
    // Child 0 of the offer is its sheet, and child 1 of the sheet is Yes, behind the question
    // text. Adding anything ahead of them in MakeOffer would make this pick the wrong object.
    bag.ad_GetWeaponBtn = weaponOffer->transform()->GetChild(0)->GetChild(1)->gameObject()->GetComponent<eui::Button>();
    auto* tip = ui::MakeImage(offers, "BagTip", "textures/ui/panel", {0.5f, 0.5f}, {0, 160}, {360, 70});
    tip->type = eui::Image::Type::Sliced;
    tip->raycastTarget = false;
    Label(tip->gameObject(), "bag.full", {0.5f, 0.5f}, {0, 0}, {340, 60}, 26);
    tip->gameObject()->SetActive(false);
    bag.bagTip = tip->gameObject();
    bag.saveGameText = Label(offers, "hud.saved", {0.5f, 1}, {0, -100}, {300, 40}, 26);
    bag.saveGameText->gameObject()->SetActive(false);
    auto* reward = ui::MakePanel(offers, "ClickReward", {0, 0, 0, 0.5f});
    auto* tap = ui::MakeButton(reward->gameObject(), "Tap", Localize("reward.tap"), {0.5f, 0.5f}, {0, -60}, {240, 80});
    auto* fill = ui::MakeImage(reward->gameObject(), "Fill", "textures/ui/bar_fill", {0.5f, 0.5f}, {0, 60}, {400, 30});
    fill->type = eui::Image::Type::Filled;
    fill->fillMethod = eui::Image::FillMethod::Horizontal;
    // The component gets its fill and button while being set up, and the panel is hidden only
    // afterwards; the bag manager keeps the component, through which it can reach the panel.
    bag.qiaoGu_panle = reward->gameObject()->AddComponent<ClickRewardPanel>([&](ClickRewardPanel& c) {
        c.sliderValue = fill;
        c.clickBtn = tap;
    });
    reward->gameObject()->SetActive(false);

    GameObject* deathCanvas = ui::MakeCanvas("DeathCanvas", 9);
    hud->AddComponent<ShowPlayerInfo>([&](ShowPlayerInfo& s) {
        s.player = &player;
        // This passes the recipe for a death panel and not a finished one, so the death canvas is
        // still empty when play begins.
        s.panel = DeathPanel();
        s.parent = deathCanvas->transform();
    });
    GameObject::Create("Keys")->AddComponent<SurvivalKeys>([&](SurvivalKeys& k) {
        k.craftPanel = craft;
        // The keys share the crafting canvas with the HUD button and the death canvas with
        // ShowPlayerInfo, so they see the same state as the screen does.
        k.deathCanvas = deathCanvas->transform();
    });
    ui::MakeSaveFailedNotice();
    MakeMissionPanel(hud, bag);
    // The crafting canvas is inactive at this point, so the search has to include inactive
    // objects; without `true` it would find nothing.
    MakeTips(craft->GetComponentInChildren<New_Synthesis>(true));
}

// The survival items: the catalogue, the hand, the drops.
void SetUpItems(GameBase& base) {
    // The catalogue comes first: the weapon drops below and the recipe icons of the HUD look items
    // up in it by name. HandModel is passed along as the function that makes hand models.
    base.bag->itemInforList = designdata::LoadItems(HandModel);
    base.bag->TS_cubeList = designdata::LoadSpecialBlocks();
    // Has to be set before the creature spawner is added, which is given this same template.
    base.io->cubePre = PickUpTemplate();
    auto* hand = GameObject::Create("WeaponHand");
    // As a child of the camera the hand follows each turn of the view; `false` keeps its local
    // pose instead of its place in the world.
    hand->transform()->SetParent(base.rig.camera->transform(), false);
    hand->AddComponent<WeaponManager>();
    // The names are lookup keys and must match the catalogue exactly. The same string goes into
    // the drop as its weapon name, so a misspelt one would give a drop with no picture and an
    // unknown weapon.
    for (const char* name : {"铁剑", "金剑", "钻石剑", "铁镐"})
        base.manager->adWeaponList.push_back(AdWeaponTemplate(name, base.bag->GetItemInform(name)));
    GameObject::Create("OpenDaGu")->AddComponent<OpenDaGu>();
}

}  // namespace

// The base supplies the objects that the other steps fill in. Items go before the HUD, whose
// recipe buttons need the catalogue, and the spawner goes after SetUpItems has made the drop
// template.
void BuildSurvivalScene() {
    GameBase base = BuildGameBase({1, 1, 1, 1, 1, 1, 1, 1, 1});
    SetUpItems(base);
    MakeHud(base);
    AddCreatureSpawner(base.io->cubePre);
}

}  // namespace scenes
