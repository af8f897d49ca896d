#pragma once
// A push button: a click on it (while interactable) raises onClick.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    // AddListener returns an id for RemoveListener; RemoveAllListeners empties it.
    Event<> onClick;

    void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace engine::ui
