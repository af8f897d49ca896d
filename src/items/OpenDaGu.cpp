/*
 * A value already stored survives, since 0 is written only when the key is missing.
 */
#include "items/OpenDaGu.h"

#include "engine/settings/Settings.h"

void OpenDaGu::Start() {
    if (!engine::Settings::HasKey("CanDaGu")) engine::Settings::SetInt("CanDaGu", 0);
}
