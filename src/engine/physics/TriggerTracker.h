#pragma once
// Keeps the set of touching trigger pairs from step to step and sends enter, stay and exit
// to the components of both objects.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Collider;
struct ColliderEntry;

class TriggerTracker {
public:
    struct Overlap {
        const ColliderEntry* a;
        const ColliderEntry* b;
    };

    // This step's overlaps: new pairs enter, kept pairs stay, missing pairs exit.
    void Update(const std::vector<Overlap>& overlaps);
    // A collider left the world: its pairs exit now, while both colliders still exist.
    void Forget(uint64_t id);
    // Drops every pair without sending anything.
    void Clear() { current_.clear(); }

private:
    using Key = std::pair<uint64_t, uint64_t>;
    enum class Kind { Enter, Stay, Exit };
    struct Pair {
        Ref<Collider> a, b;
    };
    struct Event {
        Kind kind;
        Key key;
        Pair pair;
    };

    void Dispatch(const std::vector<Event>& events);
    static void Deliver(Collider& self, Collider& other, Kind kind);

    std::map<Key, Pair> current_;
};

}  // namespace engine
