#pragma once
// The generated pictures, each by its path below the assets folder (without ".png").
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"

namespace assetgen {

using Picture = std::pair<std::string, Canvas>;

// "textures/atlas": the 8 x 8 block atlas, tiles placed where the chunk mesher looks.
Canvas BuildAtlas();
// "textures/particles/block_<id>": the crumbs of each block id below 30, and soft dust.
std::vector<Picture> ParticlePictures();
// "textures/icons/...": a small cube per placeable block and the tools, armour and food.
std::vector<Picture> IconPictures();
// "textures/ui/...": joystick, buttons, finger, day dial, panels, slots, reticule, ring.
std::vector<Picture> UiPictures();
// "textures/sky_day", "textures/sky_night": vertical gradients, bottom row = below the horizon.
std::vector<Picture> SkyPictures();

}  // namespace assetgen
