#pragma once

namespace scenes {

// "title": start or continue survival and creative, options (language, music, the region
// check), the host's buttons and, until accepted, the privacy consent.
void BuildTitleScene();

// Set once the player has accepted the privacy consent; the panel shows until then.
inline constexpr const char* kPrivacyAcceptedKey = "PrivacyAccepted";

}  // namespace scenes
