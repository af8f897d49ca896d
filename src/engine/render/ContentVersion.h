#pragma once
// Versions of meshes, textures and materials come from one process-wide counter, so no two
// contents ever share a version, not even when a new object takes a destroyed one's address.
#include <atomic>
#include <cstdint>

namespace engine {

inline uint64_t NextContentVersion() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;  // meshes are built on worker threads too
}

}  // namespace engine
