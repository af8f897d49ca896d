#pragma once

namespace scenes {

// "health": the start-up notice; every plain start passes through it on the way to the title.
void BuildHealthScene();

}  // namespace scenes
