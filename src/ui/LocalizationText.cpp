/*
 * Looks the key up on start and every update, and assigns the label only when its text differs.
 */
#include "ui/LocalizationText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/LocalizationManager.h"

void LocalizationText::Apply() {
    auto* text = GetComponent<engine::ui::Text>();
    if (!text) return;
    const std::string& value = Localize(key);
    if (text->text != value) text->text = value;
}
