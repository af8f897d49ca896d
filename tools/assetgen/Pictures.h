#pragma once
// The generated pictures, each by its path below the assets folder (without ".png").
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"

namespace assetgen {

using NamedPicture = std::pair<std::string, Canvas>;

// "textures/atlas": the 8 x 8 block atlas, tiles placed where the chunk mesher looks.
Canvas BuildAtlas();
// "textures/particles/block_<id>": the crumbs of each block id below 30, and soft dust.
std::vector<NamedPicture> ParticlePictures();
// "textures/icons/...": a small cube per placeable block and the tools, armour and food.
std::vector<NamedPicture> IconPictures();
// "textures/ui/...": joystick, buttons, finger, day dial, panels, slots, reticule, ring.
std::vector<NamedPicture> UiPictures();
// "My/Textrues/8", "12", "16", "18": the age-rating badges.
std::vector<NamedPicture> AgePictures();
// "textures/sky_day", "textures/sky_night": vertical gradients, bottom row = below the horizon.
std::vector<NamedPicture> SkyPictures();

}  // namespace assetgen
