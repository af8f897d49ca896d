/*
 * Paints a dark texture with one round hole over the canvas and places the finger and text panel
 * around that hole. OnEnable looks up the image, canvas and scaler that SetMask depends on, then
 * hides the veil. ShowTip drives the rest: it drops old listeners, has SetMask repaint, moves
 * finger and panel, and registers the new callback. `maskTexture` and `hole_` persist between
 * calls and must agree, since the next repaint darkens just the box that `hole_` records.
 */
#include "ui/TipMask.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace eui = engine::ui;

namespace {
// A null object or one without a RectTransform counts as size zero, so ShowTip then offsets the
// panel by the fixed gaps and whatever size is known.
glm::vec2 SizeOf(const engine::Ref<engine::GameObject>& obj) {
    auto* rt = obj ? obj->GetComponent<eui::RectTransform>() : nullptr;
    return rt ? rt->rect().size() : glm::vec2(0);
}
}  // namespace

void TipMask::OnEnable() {
    raw = GetComponent<eui::RawImage>();
    canvas = gameObject()->GetComponentInParent<eui::Canvas>();
    if (!canvas) {
        engine::Debug::LogError("TipMask 必须在 Canvas 下！");
        return;
    }
    canvasScaler = canvas->GetComponent<eui::CanvasScaler>();
    if (!canvasScaler) engine::Debug::LogWarning("Canvas 上没有 CanvasScaler 组件，将使用屏幕分辨率作为参考！");
    Hide();
}

void TipMask::Hide() {
    if (raw) raw->setEnabled(false);
    if (finger) finger->SetActive(false);
}

void TipMask::ShowTip(glm::vec2 screenPos, float radius, const std::string& tip, FingerPlace place,
                      std::function<void()> callback) {
    // Done even when the new tip has no callback, so an earlier tip's action can't fire for this
    // one.
    if (btn) btn->onClick.RemoveAllListeners();
    SetMask(screenPos, radius);
    if (finger) {
        finger->SetActive(true);
        finger->transform()->setPosition({screenPos, 0});
    }
    if (text) text->text = tip;
    if (tipUI && finger) {
        glm::vec2 fingerSize = SizeOf(finger), panel = SizeOf(tipUI);
        glm::vec2 p = screenPos;
        switch (place) {
            // With a finger 80 wide and a panel 300 wide, the shift is 80 + 150 + 100 = 330 to the
            // left.
            case FingerPlace::Left: p.x -= fingerSize.x + panel.x / 2 + 100; break;
            case FingerPlace::Right: p.x += fingerSize.x + panel.x / 2 + 100; break;
            case FingerPlace::Top: p.y += fingerSize.y + panel.y / 2 + 50; break;
            case FingerPlace::Bottom: p.y -= fingerSize.y + panel.y / 2 + 50; break;
        }
        // Kept whole on the screen: a control at an edge would push its text off it.
        glm::vec2 screen(engine::Screen::width, engine::Screen::height), half = panel / 2.0f;
        // On an 800-wide screen a 300-wide panel keeps x within 150..650, so -130 becomes 150. The
        // inner max covers a panel larger than the screen, where the upper bound would otherwise
        // fall below the lower one.
        p = glm::clamp(p, half, glm::max(half, screen - half));
        tipUI->transform()->setPosition({p, 0});
    }
    if (btn && callback) btn->onClick.AddListener(std::move(callback));
}

void TipMask::SetMask(glm::vec2 screenPos, float radius) {
    if (!canvas || !raw) return;
    raw->setEnabled(true);
    glm::vec2 reference = canvasScaler ? canvasScaler->referenceResolution
                                       : glm::vec2(engine::Screen::width, engine::Screen::height);
    auto* canvasRect = canvas->GetComponent<eui::RectTransform>();
    engine::Rect r = canvasRect->rect();
    int width = static_cast<int>(std::ceil(r.width)), height = static_cast<int>(std::ceil(r.height));
    if (width <= 0 || height <= 0) return;
    const engine::Color32 clear{0, 0, 0, 0}, shade{0, 0, 0, kShadeAlpha};
    // A new texture starts fully dark, so `hole_` is emptied with it; the old box could lie
    // outside a smaller texture.
    if (!maskTexture || maskTexture->width() != width || maskTexture->height() != height) {
        maskTexture = std::make_shared<engine::Texture2D>(width, height, shade);
        maskTexture->filterMode = engine::FilterMode::Bilinear;
        maskTexture->wrapMode = engine::TextureWrapMode::Clamp;
        hole_ = {};
    }
    // The tighter axis decides: a 1600 x 900 canvas with an 800 x 600 reference gives min(2, 1.5)
    // = 1.5, so radius 40 becomes 60 texels.
    float scale = std::min(r.width / reference.x, r.height / reference.y);
    glm::vec2 local{0};
    eui::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvasRect, screenPos, local);
    // Measures from the rect's lower-left corner: with xMin -400 and width 800, local x 100 lands
    // on texel 500.
    int hx = engine::Mathf::RoundToInt((local.x - r.xMin()) / r.width * static_cast<float>(width));
    int hy = engine::Mathf::RoundToInt((local.y - r.yMin()) / r.height * static_cast<float>(height));
    float holeRadius = std::ceil(scale * radius);
    // Only the last hole and the new one change; the rest of the veil stays dark, and only
    // their rows go to the screen again.
    std::vector<engine::Color32> block(static_cast<size_t>(hole_.width()) * static_cast<size_t>(hole_.height()), shade);
    // The old hole is darkened before the new one is painted; in reverse order, overlapping holes
    // would lose part of the new one.
    maskTexture->SetPixels32(hole_.x0, hole_.y0, hole_.width(), hole_.height(), block);
    // Nothing beyond the hole's radius on either axis can lie inside it.
    int reach = static_cast<int>(std::clamp(holeRadius, 0.0f, static_cast<float>(std::max(width, height))));
    // The +1 makes the upper bounds exclusive. With hx 10, reach 60 and width 800 the columns are
    // [0, 71); a hole wholly off the canvas collapses to an empty box.
    hole_ = {std::clamp(hx - reach, 0, width), std::clamp(hy - reach, 0, height), std::clamp(hx + reach + 1, 0, width),
             std::clamp(hy + reach + 1, 0, height)};
    block.resize(static_cast<size_t>(hole_.width()) * static_cast<size_t>(hole_.height()));
    auto out = block.begin();
    // Every texel of the resized block is overwritten, x running fastest. The comparison is
    // strict, so radius 0 clears nothing.
    for (int y = hole_.y0; y < hole_.y1; ++y) {
        float dy = static_cast<float>(y - hy);
        for (int x = hole_.x0; x < hole_.x1; ++x) {
            float dx = static_cast<float>(x - hx);
            *out++ = holeRadius > std::sqrt(dx * dx + dy * dy) ? clear : shade;
        }
    }
    maskTexture->SetPixels32(hole_.x0, hole_.y0, hole_.width(), hole_.height(), block);
    maskTexture->Apply();
    raw->texture = maskTexture;
}
