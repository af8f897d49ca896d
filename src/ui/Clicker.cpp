/*
 * Passes a click's slot number to one PlayerIO shared by all Clickers, looked up in Start while
 * none is held.
 */
#include "ui/Clicker.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "player/PlayerIO.h"

void Clicker::Start() {
    if (!io) io = engine::FindObjectOfType<PlayerIO>();
}

void Clicker::OnPointerClick(const engine::ui::PointerEventData&) {
    engine::Debug::Log(std::to_string(slot));
    if (io) io->OnSlotCheck(slot);
}
