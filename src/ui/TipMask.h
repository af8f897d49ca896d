#pragma once
// The dark veil of a guided tip: covers the canvas but for a round hole over the control the
// tip points at, with the finger at the hole and the tip's text beside it. A tap anywhere
// dismisses it. It moves `tipUI` but never shows or hides it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

class TipMask : public engine::Component {
public:
    // On which side of the finger the tip's text stands.
    enum class FingerPlace { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    static constexpr uint8_t kShadeAlpha = 178;

    engine::Ref<engine::ui::RawImage> raw;
    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;
    std::shared_ptr<engine::Texture2D> maskTexture;
    engine::Ref<engine::ui::Button> btn;
    engine::Ref<engine::GameObject> finger;
    engine::Ref<engine::GameObject> tipUI;
    engine::Ref<engine::ui::Text> text;

    void OnEnable() override;
    void OnDestroy() override { maskTexture.reset(); }

    void ShowTip(glm::vec2 screenPos, float radius, const std::string& tip, FingerPlace place,
                 std::function<void()> callback = nullptr);
    void Hide();
    bool IsShowing() const { return raw && raw->enabled(); }
    void SetMask(glm::vec2 screenPos, float radius);

private:
    // The texels the last hole may have cleared, [x0, x1) by [y0, y1).
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int width() const { return x1 - x0; }
        int height() const { return y1 - y0; }
    };
    Box hole_;
};
