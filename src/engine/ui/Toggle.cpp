#include "engine/ui/Toggle.h"

namespace engine::ui {

void Toggle::Awake() {
    Selectable::Awake();
    if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

bool Toggle::Set(bool value) {
    if (value == isOn_) return false;
    isOn_ = value;
    if (Graphic* g = graphic.get()) g->setEnabled(value);
    if (value && group) group->NotifyToggleOn(this);
    return true;
}

void Toggle::setIsOn(bool value) {
    if (Set(value)) onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value); }

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // In a group that must keep one on, clicking the one that is on changes nothing.
    if (isOn_ && group && !group->allowSwitchOff) return;
    setIsOn(!isOn_);
}

}  // namespace engine::ui
