/*
 * Builds interface objects from a few layered helpers: Place and Stretch set the rectangle,
 * MakeImage and MakeText add one graphic on top of that, and buttons, panels and the save notice
 * are put together from these. Each builder returns the component it added, so callers can go on
 * adjusting it. Localized works on a finished text or button and depends on the label being a
 * child of the button.
 */
#include "scenes/UiKit.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "ui/SaveFailedNotice.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationText.h"
#include "ui/SoundManager.h"

namespace scenes::ui {

namespace eui = engine::ui;

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    auto* canvas = GameObject::Create(name);
    canvas->AddComponent<eui::RectTransform>();
    canvas->AddComponent<eui::Canvas>([sortingOrder](eui::Canvas& c) { c.sortingOrder = sortingOrder; });
    canvas->AddComponent<eui::CanvasScaler>([](eui::CanvasScaler& s) {
        s.uiScaleMode = eui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        // Sizes in the scenes are in units of this reference, not pixels. The 0.5 below weighs
        // width and height evenly when the screen has another shape.
        s.referenceResolution = {1280, 720};
        s.matchWidthOrHeight = 0.5f;
    });
    return canvas;
}

void Place(GameObject* obj, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    auto* rt = obj->GetComponent<eui::RectTransform>();
    // Pivot and anchor are the same point, so `position` is the inset from that point of the
    // parent. Anchor {1, 1} with position {-12, -12} puts the top right corner 12 inside the
    // parent's.
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
}

void Stretch(GameObject* obj) {
    auto* rt = obj->GetComponent<eui::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // With the anchors at the parent's corners, sizeDelta is the difference from its size, so zero
    // means an exact fit.
    rt->sizeDelta = {0, 0};
    rt->anchoredPosition = {0, 0};
}

eui::Image* MakeImage(GameObject* parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size) {
    auto* obj = eui::CreateUIObject(name, parent);
    Place(obj, anchor, position, size);
    // An empty name gives no sprite, and the image is then a plain area in its colour, which
    // MakePanel relies on.
    return obj->AddComponent<eui::Image>(
        [&](eui::Image& i) { i.sprite = sprite.empty() ? nullptr : engine::Sprite::Load(sprite); });
}

eui::Text* MakeText(GameObject* parent, const std::string& text, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    int fontSize, eui::TextAnchor align) {
    auto* obj = eui::CreateUIObject("Text", parent);
    Place(obj, anchor, position, size);
    return obj->AddComponent<eui::Text>([&](eui::Text& t) {
        t.text = text;
        t.fontSize = fontSize;
        t.alignment = align;
    });
}

eui::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, std::function<void()> onClick) {
    auto* image = MakeImage(parent, name, "textures/ui/button", anchor, position, size);
    image->type = eui::Image::Type::Sliced;
    auto* button = image->gameObject()->AddComponent<eui::Button>();
    // Added before the caller's action, so the click sounds first, and also for buttons whose
    // action is wired later. Without a sound manager the press is silent.
    button->onClick.AddListener([] {
        if (SoundManager::SOUND_MANAGER) SoundManager::SOUND_MANAGER->PlayAudio("click", 0.4f);
    });
    if (onClick) button->onClick.AddListener(std::move(onClick));
    if (!label.empty()) {
        auto* text = MakeText(image->gameObject(), label, {0.5f, 0.5f}, {0, 0}, size, 22, eui::TextAnchor::MiddleCenter);
        // Leaves the pointer to the button's picture, which the label covers completely.
        text->raycastTarget = false;
        Stretch(text->gameObject());
    }
    return button;
}

eui::Text* Localized(eui::Text* text, const std::string& key) {
    // Sets the text at once; the component keeps the key for later language changes.
    text->text = Localize(key);
    text->gameObject()->AddComponent<LocalizationText>([&](LocalizationText& l) { l.key = key; });
    return text;
}

eui::Button* Localized(eui::Button* button, const std::string& key) {
    if (auto* label = LabelOf(button)) Localized(label, key);
    return button;
}

// `true` includes inactive objects, so a label is found inside a hidden dialog too. The result is
// null for a button made with an empty label.
eui::Text* LabelOf(eui::Button* button) { return button->gameObject()->GetComponentInChildren<eui::Text>(true); }

eui::Image* MakePanel(GameObject* parent, const std::string& name, engine::Color color) {
    auto* panel = MakeImage(parent, name, "", {0.5f, 0.5f}, {0, 0}, {0, 0});
    Stretch(panel->gameObject());
    panel->color = color;
    return panel;
}

SaveFailedNotice* MakeSaveFailedNotice() {
    auto* holder = eui::CreateUIObject("SaveFailedNotice", MakeCanvas("NoticeCanvas", 40));
    Stretch(holder);
    auto* panel = MakeImage(holder, "Panel", "", {0.5f, 1}, {0, -90}, {760, 110});
    panel->color = {0.45f, 0.05f, 0.05f, 0.85f};
    panel->raycastTarget = false;
    auto* text = MakeText(panel->gameObject(), "", {0.5f, 0.5f}, {0, 0}, {720, 100}, 26, eui::TextAnchor::MiddleCenter);
    text->raycastTarget = false;
    // The component sits on the holder, so the panel can be switched off without switching off the
    // component. Panel and text ignore the pointer, and presses reach what lies beneath.
    return holder->AddComponent<SaveFailedNotice>([&](SaveFailedNotice& n) {
        n.panel = panel->gameObject();
        n.noticeText = text;
    });
}

}  // namespace scenes::ui
