#pragma once
// An on/off control: a click flips isOn and raises onValueChanged; the check graphic shows
// while it is on.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

namespace engine::ui {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // Shown exactly while the toggle is on.
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

    void Awake() override;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void setIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(const PointerEventData& eventData) override;

private:
    bool Set(bool value);
    bool isOn_ = true;
};

}  // namespace engine::ui
