#pragma once
// Which version of an object a backend holds on the GPU. A new object that happens to sit
// at the address of a destroyed one is told apart by its ownership, so it is uploaded too.
#include <cstdint>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

class UploadTracker {
public:
    // True when the object is new here or its version changed; then remembers it as held.
    bool NeedsUpload(const Object& obj, uint64_t version) {
        auto now = obj.weak_from_this();
        bool same = !alive_.expired() && !alive_.owner_before(now) && !now.owner_before(alive_);
        if (same && version_ == version) return false;
        alive_ = now;
        version_ = version;
        return true;
    }
    // The object is gone; its GPU copy can go too.
    bool expired() const { return alive_.expired(); }

private:
    std::weak_ptr<const Object> alive_;
    uint64_t version_ = 0;
};

}  // namespace engine
