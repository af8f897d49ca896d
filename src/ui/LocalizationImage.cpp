/*
 * Compares the shared language with the last one applied on every start and update, and touches
 * the sprite only after a change.
 */
#include "ui/LocalizationImage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/LocalizationManager.h"

void LocalizationImage::Apply() {
    const std::string& language = LocalizationManager::GetInstance().language;
    if (language == key) return;
    key = language;
    auto* image = GetComponent<engine::ui::Image>();
    if (!image) return;
    if (key == LocalizationManager::chinese) image->sprite = zh;
    else if (key == LocalizationManager::english) image->sprite = en;
}
