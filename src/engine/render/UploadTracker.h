#pragma once
// Which version of an object a backend holds on the GPU. A new object that happens to sit
// at the address of a destroyed one is told apart by its ownership, so it is uploaded too.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Object.h"

namespace engine {

class UploadTracker {
public:
    // True when the object is new here or its version changed; then remembers it as held.
    bool NeedsUpload(const Object& obj, uint64_t version) {
        if (Holds(obj) && version_ == version) return false;
        alive_ = obj.weak_from_this();
        version_ = version;
        return true;
    }
    // The version held, when it is one of this very object.
    std::optional<uint64_t> HeldVersionOf(const Object& obj) const {
        return Holds(obj) ? std::optional<uint64_t>(version_) : std::nullopt;
    }
    // The object is gone; its GPU copy can go too.
    bool expired() const { return alive_.expired(); }

private:
    bool Holds(const Object& obj) const {
        auto now = obj.weak_from_this();
        return !alive_.expired() && !alive_.owner_before(now) && !now.owner_before(alive_);
    }
    std::weak_ptr<const Object> alive_;
    uint64_t version_ = 0;
};

}  // namespace engine
