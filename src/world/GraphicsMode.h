#pragma once
// The three graphics modes; the mode also decides whether leaves hide the faces behind them.

enum class GraphicsMode : int { Fast = 0, Fancy = 1, Insane = 2 };
