#pragma once
// Layers by name: the fixed table of layer names and masks built from them.
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    // The layer's index, or -1 for a name that is not in the table.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for an index without one.
    static std::string LayerToName(int layer);
    // One bit per named layer; unknown names are logged and left out.
    template <class... Names>
    static int GetMask(const Names&... names) {
        int mask = 0;
        ((mask |= Bit(std::string_view(names))), ...);
        return mask;
    }

private:
    static int Bit(std::string_view name);
};

}  // namespace engine
