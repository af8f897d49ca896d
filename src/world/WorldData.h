#pragma once
// The world save record, stored per game mode as JSON text; its members follow the field order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/json/Array3D.h"
#include "engine/json/JsonFields.h"
#include "world/GraphicsMode.h"

struct WorldData {
    engine::Array3D<uint8_t> map;  // W x H x W, x outermost
    float xPos = 0;
    float yPos = 0;
    float zPos = 0;
    float playerYRot = 0;
    float playerXRot = 0;
    std::vector<uint8_t> hotbar;
    int curHotbarSlot = 0;
    // A member missing from a stored text leaves what a fresh game starts with.
    bool music = true;
    GraphicsMode gMode = GraphicsMode::Fancy;
    bool invertMouse = false;

    BW_JSON_FIELDS(map, xPos, yPos, zPos, playerYRot, playerXRot, hotbar, curHotbarSlot, music, gMode, invertMouse)

    // Whether the map is width x height x width cells, the grid a world of that size expects;
    // reading takes any rectangular grid, and the world refuses one that does not fit.
    bool MapFits(int width, int height) const {
        return width >= 0 && height >= 0 && map.SizeX() == static_cast<std::size_t>(width) &&
               map.SizeY() == static_cast<std::size_t>(height) && map.SizeZ() == static_cast<std::size_t>(width);
    }

    friend bool operator==(const WorldData&, const WorldData&) = default;
};
