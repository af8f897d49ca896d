/*
 * Plays the hurt sound and tints the screen red, fading evenly. Show reuses the scene's HurtFlash
 * or builds one, then restarts its countdown, so quick hits prolong one tint instead of stacking.
 */
#include "creatures/HurtFlash.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/SoundManager.h"

void HurtFlash::Show() {
    if (SoundManager::SOUND_MANAGER) SoundManager::SOUND_MANAGER->PlayAudio("hurt", 0.8f);
    auto* flash = engine::FindObjectOfType<HurtFlash>();
    if (!flash) {
        engine::GameObject* obj = engine::GameObject::Create("HurtTint");
        obj->AddComponent<engine::ui::Canvas>()->sortingOrder = 5;  // over the play area, under the panels
        engine::GameObject* tint = engine::ui::CreateUIObject("Tint", obj);
        auto* rt = tint->GetComponent<engine::ui::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        auto* image = tint->AddComponent<engine::ui::Image>();
        image->raycastTarget = false;
        flash = obj->AddComponent<HurtFlash>([&](HurtFlash& f) { f.tint = image; });
    }
    flash->left = kSeconds;
    // Sets the colour at once instead of waiting for the next update.
    flash->Update();
}

void HurtFlash::Update() {
    // Unscaled time lets the tint fade even while game time is slowed or stopped. With 0.175 s
    // left the alpha is 0.2.
    left = std::max(0.0f, left - engine::Time::unscaledDeltaTime);
    if (tint) tint->color = engine::Color(0.85f, 0.05f, 0.05f, kStrongestAlpha * left / kSeconds);
}
