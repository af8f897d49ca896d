#pragma once
// The host side of every scene: the bridge as the desktop runs it, and the callback receiver.
#include <string>

class Constant;

namespace scenes {

// The desktop has no host: its bridge answers off device with the channel "desktop" (the
// start-up notice shows, privacy and age buttons appear, no videos or payment). Test mode
// answers as the bridge's test mode does (channel "none", no notice).
inline bool hostTestMode = false;
inline const std::string kDesktopChannel = "desktop";

Constant* MakeBridge();
// The receiver the host addresses by name; made once, it outlives scene loads.
void EnsureRewardNode();

}  // namespace scenes
