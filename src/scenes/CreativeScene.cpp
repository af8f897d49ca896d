/*
 * Assembles the creative game scene from code. BuildCreativeScene first gets the shared base
 * (player rig, world, HUD canvas, pause menu) from BuildGameBase, then hangs the block inventory
 * and the creative HUD on it. The helpers wire widgets to game objects as they create them:
 * PlayerIO receives the quick bar's parts and the inventory panel, PlayerController the joystick
 * and the run toggle. Callbacks that run later hold Ref handles and test them before use.
 */
#include "scenes/CreativeScene.h"

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Resources.h"
#include "engine/render/AmbientOcclusion.h"
#include "engine/render/Bloom.h"
#include "engine/render/MotionBlur.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "host/Constant.h"
#include "items/BlockPalette.h"
#include "items/CarryPickUp.h"
#include "items/CarryPutDown.h"
#include "items/New_BagManager.h"
#include "player/CanFly.h"
#include "player/CreativeMode.h"
#include "player/FixedJoystick.h"
#include "player/InputJump.h"
#include "player/PlayerController.h"
#include "player/PlayerIO.h"
#include "scenes/CreatureKit.h"
#include "scenes/GameSceneKit.h"
#include "scenes/GameWorldKit.h"
#include "scenes/HotbarIcons.h"
#include "scenes/UiKit.h"
#include "survival/New_PlayerManager.h"
#include "ui/Clicker.h"
#include "ui/PauseMenu.h"
#include "ui/LocalizationManager.h"
#include "ui/ShowMore.h"
#include "ui/SoundManager.h"
#include "world/SkyboxManager.h"
#include "world/World.h"
#include "world/WorldStatsDisplay.h"

namespace scenes {

using namespace engine;
namespace eui = engine::ui;
using eui::TextAnchor;

namespace {

// Builds the nine-slot bar and fills PlayerIO's indicator, icon and position arrays, so that the
// slot at index i, its icon and its x position belong together.
void MakeQuickBar(GameObject* canvas, PlayerIO& io) {
    auto* bar = ui::MakeImage(canvas, "QuickBar", "textures/ui/panel", {0.5f, 0}, {0, 8}, {9 * 72 + 16, 88});
    bar->type = eui::Image::Type::Sliced;
    // The selection frame sits behind the slots, a little larger, so the block stays visible.
    auto* indicator = ui::MakeImage(bar->gameObject(), "Indicator", "textures/ui/slot_selected", {0.5f, 0.5f},
                                    {-4 * 72.0f, 0}, {80, 80});
    // The frame and the icons ignore pointer hits, which leaves them to the slot image that
    // carries the Clicker.
    indicator->raycastTarget = false;
    io.indicator = indicator->transform();
    for (int i = 0; i < 9; ++i) {
        // Slots are 72 apart and 68 wide, leaving gaps of 4. Measured from the bar's centre, slot
        // 0 is at -288, slot 4 at 0 and slot 8 at 288. The indicator above starts at slot 0's
        // position, so change both together.
        float x = -4 * 72.0f + i * 72.0f;
        auto* slot = ui::MakeImage(bar->gameObject(), "Slot" + std::to_string(i), "textures/ui/slot", {0.5f, 0.5f},
                                   {x, 0}, {68, 68});
        slot->gameObject()->AddComponent<Clicker>([i](Clicker& c) { c.slot = i; });
        auto* icon = ui::MakeImage(slot->gameObject(), "Icon", "", {0.5f, 0.5f}, {0, 0}, {48, 48});
        icon->raycastTarget = false;
        io.hotbarBlockSprites[static_cast<size_t>(i)] = icon;
        io.indicatorXPositions[static_cast<size_t>(i)] = x;
    }
    bar->gameObject()->AddComponent<HotbarIcons>([&](HotbarIcons& h) { h.io = &io; });
}

// Builds the block picker with one button per placeable block and returns its panel, which the
// caller must store in PlayerIO.
GameObject* MakeInventory(GameObject* canvas, PlayerIO& io) {
    auto* panel = ui::MakePanel(canvas, "Inventory", {0, 0, 0, 0.7f});
    auto* sheet = ui::MakeImage(panel->gameObject(), "Sheet", "textures/ui/panel", {0.5f, 0.5f}, {0, 0}, {840, 520});
    sheet->type = eui::Image::Type::Sliced;
    ui::Localized(ui::MakeText(sheet->gameObject(), "", {0.5f, 1}, {0, -14}, {600, 44}, 32, TextAnchor::UpperCenter), "inventory.title");
    auto* palette = panel->gameObject()->AddComponent<BlockPalette>([&](BlockPalette& p) { p.io = &io; });
    // The buttons' callbacks outlive this function, so they copy this handle and the block id
    // instead of referring to locals.
    Ref<BlockPalette> choose = palette;
    auto ids = BlockPalette::PlaceableBlocks();
    for (size_t n = 0; n < ids.size(); ++n) {
        int id = ids[n];
        // Ten blocks to a row, 78 apart in both directions: n = 23 is column 3, row 2, at x = 40 +
        // 3 * 78 = 274 and y = -80 - 2 * 78 = -236. The division is on whole numbers, and the cast
        // to float comes before the subtraction because n is unsigned.
        glm::vec2 at{40 + static_cast<float>(n % 10) * 78, -80 - static_cast<float>(n / 10) * 78};
        auto* button = ui::MakeButton(sheet->gameObject(), "Block" + std::to_string(id), "", {0, 1}, at, {70, 70},
                                      [choose, id] {
                                          if (choose) choose->Choose(id);
                                      });
        auto* icon = ui::MakeImage(button->gameObject(), "Icon", "", {0.5f, 0.5f}, {0, 0}, {50, 50});
        icon->sprite = BlockIcon(id);
        // Lets a press on the icon reach the button beneath it.
        icon->raycastTarget = false;
    }
    Ref<PlayerIO> player = &io;
    ui::MakeButton(sheet->gameObject(), "Close", Localize("inventory.close"), {0.5f, 0}, {0, 16}, {220, 56}, [player] {
        if (player) player->CloseInventory();
    });
    // The inventory starts closed; it is hidden only after its contents are built.
    panel->gameObject()->SetActive(false);
    return panel->gameObject();
}

// The break and place buttons on the right, and the way to the block inventory.
void MakeActionButtons(GameObject* canvas) {
    // No click callback is passed for these three buttons; what they do comes from the component
    // added to each.
    auto* breakButton = ui::MakeButton(canvas, "Break", Localize("hud.break"), {1, 0}, {-210, 250}, {100, 100});
    breakButton->gameObject()->AddComponent<Carry::Scripts::CarryPickUp>();
    auto* placeButton = ui::MakeButton(canvas, "Place", Localize("hud.place"), {1, 0}, {-320, 150}, {100, 100});
    placeButton->gameObject()->AddComponent<CarryPutDown>();
    auto* more = ui::MakeButton(canvas, "More", Localize("hud.more"), {0.5f, 0}, {430, 20}, {160, 64});
    more->gameObject()->AddComponent<ShowMore>();
}

// Fills the HUD canvas and connects its controls to the player and the world. The rig, controller
// and world must already exist, as BuildGameBase leaves them.
void MakeHud(GameObject* canvas, PlayerRig& rig, PlayerIO& io, PlayerController& controller, World& world) {
    controller.fixedjoystick = MakeJoystick(canvas);
    auto* jump = ui::MakeImage(canvas, "Jump", "textures/ui/jump", {1, 0}, {-60, 120}, {130, 130});
    jump->gameObject()->AddComponent<InputJump>();
    eui::Toggle* fly = MakeToggle(canvas, "Fly", Localize("hud.fly"), {-24, -24});
    auto* canFly = fly->gameObject()->AddComponent<CanFly>([&](CanFly& c) { c.canFly = fly; });
    Ref<CanFly> flyRef = canFly;
    // The new value is ignored here because CanFly was handed the toggle itself. The listener
    // holds a Ref, so a press does nothing once the component is gone.
    fly->onValueChanged.AddListener([flyRef](bool) {
        if (flyRef) flyRef->IfCanFly();
    });
    controller.toggleRun = MakeToggle(canvas, "Run", Localize("hud.run"), {-148, -24});
    MakeQuickBar(canvas, io);
    MakeActionButtons(canvas);
    auto* crosshair = ui::MakeImage(canvas, "Crosshair", "textures/ui/reticule", {0.5f, 0.5f}, {0, 0}, {36, 36});
    crosshair->raycastTarget = false;
    // The player's body must already carry a New_PlayerManager, since the pointer is dereferenced
    // at once.
    MakeProgressRing(canvas, *rig.body->GetComponent<New_PlayerManager>());
    auto* fps = ui::MakeText(canvas, "FPS: 0", {0, 1}, {140, -20}, {200, 40}, 24, TextAnchor::UpperLeft);
    fps->raycastTarget = false;
    // The statistics component sits on the world's object, not on the HUD, and is given the text
    // it works with.
    world.gameObject()->AddComponent<WorldStatsDisplay>([fps](WorldStatsDisplay& w) { w.statsText = fps; });
    ui::MakeSaveFailedNotice();
}

}  // namespace

void BuildCreativeScene() {
    GameObject::Create("CreativeMode")->AddComponent<CreativeMode>();
    GameBase base = BuildGameBase({5, 13, 14, 15, 5, 23, 24, 1, 2});
    // The inventory gets a canvas of its own, separate from the HUD canvas that MakeHud fills.
    base.io->inventory = MakeInventory(ui::MakeCanvas("InventoryCanvas", 20), *base.io);
    // Escape closes an open block inventory before it opens the menu.
    Ref<PlayerIO> io = base.io;
    // The hook outlives the local base, so it captures a copied Ref. It returns true only when it
    // closed the inventory; with the inventory hidden or the player gone it returns false, and the
    // menu can open.
    base.pause->closeTopPanel = [io] {
        if (!io || !io->InventoryShown()) return false;
        io->CloseInventory();
        return true;
    };
    MakeHud(base.hud, base.rig, *base.io, *base.controller, *base.world);
    AddCreatureSpawner({});  // nobody is hurt here: creatures neither die nor drop
}

}  // namespace scenes
