/*
 * Writes a warning that carries the given reason in colour markup; it only logs, so the caller
 * carries on afterwards.
 */
#include "foundation/Attributes.h"

#include "engine/platform/Debug.h"

namespace FrameWork::Attributes {

void AllowMultipleInitializeAttribute::Warn(const std::string& reason) {
    engine::Debug::LogWarning(
        "A singleton should not allow multiple instances.This may cause error and bugs.\n"
        "<color=#00FFFF>Your reason for this is</color> :<color=#FF0000>" +
        reason + "</color>.");
}

}  // namespace FrameWork::Attributes
