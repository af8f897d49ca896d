#pragma once
// What a player feels of a creature's hit: a thump and the screen tinted red for a moment.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Image;
}

class HurtFlash : public engine::Component {
public:
    static constexpr float kSeconds = 0.35f;
    static constexpr float kStrongestAlpha = 0.4f;

    engine::Ref<engine::ui::Image> tint;
    float left = 0;  // seconds of tint left

    // The sound and the tint, on a canvas of its own made at the first hit.
    static void Show();
    void Update() override;
};
