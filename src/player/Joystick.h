#pragma once
// Base of the on-screen joysticks: follows a dragged pointer within its ring and reports
// a direction of length at most 1; releases itself when its finger vanished without an up.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "player/JoystickAxis.h"

class Joystick : public engine::Component,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IPointerUpHandler,
                 public engine::ui::IPointerExitHandler,
                 public engine::ui::IDragHandler {
public:
    float handleDistance = 1.0f;
    float deadZone = 0;
    JoystickAxis joystickAxis = JoystickAxis::All;
    glm::vec2 inputVector{0};
    engine::Ref<engine::ui::RectTransform> background;
    engine::Ref<engine::ui::RectTransform> handle;
    bool isPointerDown = false;
    float lastResetTime = 0;

    float Horizontal() const { return inputVector.x; }
    float Vertical() const { return inputVector.y; }
    glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }

    void OnPointerDown(const engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(const engine::ui::PointerEventData& eventData) override;
    void OnPointerExit(const engine::ui::PointerEventData& eventData) override;
    void OnDrag(const engine::ui::PointerEventData& eventData) override {}

    void ResetJoystick();
    void ClampJoystick();
    void Update() override;

protected:
    // The drag rule of every variant, around the given centre in screen pixels.
    void DragAround(glm::vec2 centre, glm::vec2 pointer);
    void ShowBackgroundAt(glm::vec2 screenPoint);
    void SetBackgroundShown(bool shown);
    void HandleToCentre();

private:
    bool SomeTouchOnBackground() const;
};
