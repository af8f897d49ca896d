/*
 * Looks layers up in a small fixed table, by name or by index, and turns names into mask bits.
 * Both lookups scan linearly and compare names exactly, including case.
 */
#include "engine/physics/LayerMask.h"

#include <array>
#include <utility>

#include "engine/platform/Debug.h"

namespace engine {
namespace {
// The indices are part of saved scenes and masks, so they never move.
constexpr std::array<std::pair<int, std::string_view>, 5> kLayers{{
    {0, "Default"},
    {2, "Ignore Raycast"},
    {5, "UI"},
    {8, "PLAYER"},
    {9, "Chunk"},
}};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (const auto& [index, layerName] : kLayers)
        if (layerName == name) return index;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const auto& [index, layerName] : kLayers)
        if (index == layer) return std::string(layerName);
    return "";
}

int LayerMask::Bit(std::string_view name) {
    int layer = NameToLayer(name);
    // Shifting by -1 would be undefined; 0 adds nothing, so GetMask keeps its other names.
    if (layer < 0) {
        Debug::LogWarning("LayerMask: no layer named '" + std::string(name) + "'");
        return 0;
    }
    // "Chunk" has index 9 and gives 512.
    return 1 << layer;
}

}  // namespace engine
