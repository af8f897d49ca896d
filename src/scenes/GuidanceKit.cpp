/*
 * Builds the interface that guides a new player: a mission panel on the HUD and a tip overlay on
 * its own canvas. Both functions create the images and texts first and then pass them to the
 * components that drive them, Mission for the panel, and TipMask with ShowTips for the overlay.
 */
#include "scenes/GuidanceKit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "items/New_BagManager.h"
#include "items/New_Synthesis.h"
#include "scenes/UiKit.h"
#include "ui/Mission.h"
#include "ui/ShowTips.h"
#include "ui/TipMask.h"

namespace scenes {

using engine::GameObject;
namespace eui = engine::ui;

void MakeMissionPanel(GameObject* hud, const New_BagManager& bag) {
    auto* panel = ui::MakeImage(hud, "Mission", "textures/ui/panel", {0.5f, 1}, {0, -62}, {460, 52});
    panel->type = eui::Image::Type::Sliced;
    panel->raycastTarget = false;
    auto* icon = ui::MakeImage(panel->gameObject(), "Icon", "", {0, 0.5f}, {10, 0}, {40, 40});
    icon->raycastTarget = false;
    auto* text = ui::MakeText(panel->gameObject(), "", {0, 0.5f}, {60, 0}, {390, 44}, 22, eui::TextAnchor::MiddleLeft);
    text->raycastTarget = false;
    // The item each mission is about: wood, the sword, the sword in hand, meat, cooked meat, food.
    std::vector<std::shared_ptr<engine::Sprite>> icons;
    // The list is indexed by mission, so repeated items are repeated here. An unknown item adds a
    // null icon instead of being skipped, which would shift the later icons onto the wrong
    // missions.
    for (const char* item : {"木头", "木剑", "木剑", "生肉", "熟肉", "熟肉"}) {
        auto info = bag.GetItemInform(item);
        icons.push_back(info ? info->itemSprite : nullptr);
    }
    panel->gameObject()->AddComponent<Mission>([&](Mission& m) {
        m.missionTipText = text;
        m.missionIcon = icon;
        m.missionUI = panel->gameObject();
        m.missionIcons = icons;
    });
}

void MakeTips(New_Synthesis* crafting) {
    // Order 50 puts the tips above the menu canvas at 10 and the loading canvas at 30.
    GameObject* canvas = ui::MakeCanvas("TipCanvas", 50);
    auto* veil = eui::CreateUIObject("TipMask", canvas);
    ui::Stretch(veil);
    auto* raw = veil->AddComponent<eui::RawImage>();
    // The veil takes the taps. The finger, panel and text above it have raycastTarget off, so a
    // tap on them reaches this button too.
    auto* tap = veil->AddComponent<eui::Button>();
    auto* finger = ui::MakeImage(canvas, "Finger", "textures/ui/finger", {0.5f, 0.5f}, {0, 0}, {72, 72});
    finger->raycastTarget = false;
    // The text rides with the finger, so both hide together.
    auto* panel = ui::MakeImage(finger->gameObject(), "TipUI", "textures/ui/panel", {0.5f, 0.5f}, {0, 0}, {420, 96});
    panel->type = eui::Image::Type::Sliced;
    panel->raycastTarget = false;
    auto* text = ui::MakeText(panel->gameObject(), "", {0.5f, 0.5f}, {0, 0}, {400, 88}, 24, eui::TextAnchor::MiddleCenter);
    text->raycastTarget = false;
    auto* mask = veil->AddComponent<TipMask>([&](TipMask& m) {
        m.raw = raw;
        m.btn = tap;
        m.finger = finger->gameObject();
        m.tipUI = panel->gameObject();
        m.text = text;
    });
    // Created after the mask, whose pointer it captures by value because the local variable ends
    // with this function.
    GameObject::Create("ShowTips")->AddComponent<ShowTips>([mask, crafting](ShowTips& s) {
        s.tipMask = mask;
        s.synthesis = crafting;
    });
}

}  // namespace scenes
