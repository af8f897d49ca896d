#pragma once
// Ordered callback lists; raising runs every callback in order and keeps the list.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Contain.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;
    using Id = int;

    // Appends a callback; the id removes it again.
    Id AddListener(Callback cb) {
        listeners_.push_back({++lastId_, std::move(cb)});
        return lastId_;
    }
    void RemoveListener(Id id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Runs a copy of the list, so callbacks may add or remove listeners safely. A listener
    // that throws is logged and the next one runs.
    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& e : snapshot) Contained("An event listener", "Invoke", [&] { e.cb(args...); });
    }

private:
    struct Entry {
        Id id;
        Callback cb;
    };
    std::vector<Entry> listeners_;
    Id lastId_ = 0;
};

}  // namespace engine
