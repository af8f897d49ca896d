#pragma once
// Base of every engine object, and Ref<T>: a weak handle that reads empty once its target is gone.
#include <memory>
#include <type_traits>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (!target) return;
        alive_ = static_cast<const Object*>(target)->weak_from_this();
        raw_ = target;
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : alive_(other.alive()), raw_(other.raw()) {}

    // The target, or nullptr once it has been destroyed.
    T* get() const { return alive_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

    const std::weak_ptr<const Object>& alive() const { return alive_; }
    T* raw() const { return raw_; }

private:
    std::weak_ptr<const Object> alive_;
    T* raw_ = nullptr;
};

// Dynamic cast between handles; empty when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.get()));
}

}  // namespace engine
