#pragma once
// Base of the controls: interactable flag and a colour tint of the target graphic that shows
// whether the control is pressed, under the pointer or disabled.
#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    // The graphic tinted by the state; the graphic on the same object when not set.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    void Awake() override;
    void Update() override { ApplyTint(); }
    void OnDisable() override;

    bool IsInteractable() const { return interactable; }
    bool isPointerDown() const { return pointerDown_; }
    bool isPointerInside() const { return pointerInside_; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;

protected:
    void ApplyTint();

private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

}  // namespace engine::ui
