#pragma once
// Small builders for the interface objects of the scenes: canvases, panels, images, texts, buttons.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class SaveFailedNotice;

namespace scenes::ui {

using engine::GameObject;

// A screen-space canvas scaled to a 1280 x 720 reference.
GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
// Anchor and pivot at `anchor` (0..1 of the parent), placed `position` from it, of `size`.
void Place(GameObject* obj, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// Fills the parent's rectangle.
void Stretch(GameObject* obj);
engine::ui::Image* MakeImage(GameObject* parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size);
engine::ui::Text* MakeText(GameObject* parent, const std::string& text, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size, int fontSize, engine::ui::TextAnchor align);
// A sliced button picture with a centred label; the label is the button object's child.
engine::ui::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size, std::function<void()> onClick = nullptr);
// The text of `key` in the current language, kept in it through a switch.
engine::ui::Text* Localized(engine::ui::Text* text, const std::string& key);
// The same for a button's label.
engine::ui::Button* Localized(engine::ui::Button* button, const std::string& key);
// The label of a button made by MakeButton.
engine::ui::Text* LabelOf(engine::ui::Button* button);
// A full-screen panel of one colour.
engine::ui::Image* MakePanel(GameObject* parent, const std::string& name, engine::Color color);
// The "存档失败" notice at the top of the screen, on its own canvas above every other (the
// loading screen too), hidden until a save fails.
SaveFailedNotice* MakeSaveFailedNotice();

}  // namespace scenes::ui
