#pragma once
// How a named clip is to be played; each kind also has its Chinese name.

namespace FrameWork::Manager {

enum class PlayType {
    Background = 0,
    NoAdditive = 1,
    Additive = 2,
    Cover = 3,
    背景音乐 = 0,
    不叠加 = 1,
    叠加 = 2,
    覆盖 = 3,
};

}  // namespace FrameWork::Manager
