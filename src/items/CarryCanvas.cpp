/*
 * Replaces the button's listeners with one call to OnClick and finds the shared PlayerIO if still
 * unset.
 */
#include "items/CarryCanvas.h"

#include "engine/core/GameObject.h"
#include "player/PlayerIO.h"

void CarryCanvas::Start() {
    btn = GetComponent<engine::ui::Button>();
    if (btn) {
        btn->onClick.RemoveAllListeners();
        btn->onClick.AddListener([this] { OnClick(); });
    }
    if (!io) io = engine::FindObjectOfType<PlayerIO>();
}
