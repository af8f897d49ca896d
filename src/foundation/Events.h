#pragma once
// One multicast list of argument-less callbacks, replaced atomically on every change.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace FrameWork::Tools {

// A callback with identity: copies compare equal, so the one given to Subscribe unsubscribes.
class Action {
public:
    Action() = default;
    template <class F>
        requires std::is_invocable_v<F>
    Action(F f) : fn_(std::make_shared<std::function<void()>>(std::move(f))) {}
    void operator()() const {
        if (fn_ && *fn_) (*fn_)();
    }
    explicit operator bool() const { return fn_ && *fn_; }
    bool operator==(const Action& o) const { return fn_ == o.fn_; }

private:
    std::shared_ptr<std::function<void()>> fn_;
};

class Events {
public:
    void Subscribe(const Action& callback);
    // Removes the last occurrence of the callback.
    void Unsubscribe(const Action& callback);
    void Clear();
    // Runs the callbacks in order; one that throws stops the rest.
    void Invoke() const;
    size_t size() const { return E.load()->size(); }

private:
    using List = std::vector<Action>;
    template <class Change>
    void Replace(Change change);
    std::atomic<std::shared_ptr<const List>> E{std::make_shared<const List>()};
};

}  // namespace FrameWork::Tools
