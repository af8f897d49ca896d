#pragma once
// Counts the changes to what a scan over the scene's objects finds: objects and components
// added or going, activation, parenting, a runtime made or ended. A look-up that scans every
// object keeps its answer while the count stands, so asking every frame costs nothing.
#include <cstdint>

namespace engine {

class SceneVersion {
public:
    static uint64_t now() { return value_; }
    static void Bump() { ++value_; }

private:
    static inline uint64_t value_ = 1;
};

}  // namespace engine
