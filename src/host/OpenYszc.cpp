/*
 * On start, makes a press of its button show the assigned window, if both exist.
 */
#include "host/OpenYszc.h"

#include "engine/ui/Button.h"

void OpenYszc::Start() {
    auto* button = GetComponent<engine::ui::Button>();
    if (!button) return;
    engine::Ref<engine::GameObject> window = yszc;
    button->onClick.AddListener([window] {
        if (window) window->SetActive(true);
    });
}
