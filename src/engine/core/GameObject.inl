#pragma once
// Template members of GameObject.
#include <array>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneVersion.h"

namespace engine {

namespace detail {

// The component as a T, or nullptr. dynamic_cast compares class names along the whole class
// tree on every call, and look-ups run many times a frame; a component's class never changes,
// so the answer is worked out once per class (per thread: look-ups also run off the main one).
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (requires { static_cast<T*>(c); }) {
        // The classes met lately, by the address of their type: most asks end here, without hashing.
        struct Recent {
            const std::type_info* type = nullptr;
            bool isT = false;
        };
        thread_local std::array<Recent, 64> recent;
        thread_local std::unordered_map<const std::type_info*, bool> isT;
        const std::type_info* type = &typeid(*c);
        Recent& r = recent[(reinterpret_cast<uintptr_t>(type) >> 4) % recent.size()];
        if (r.type != type) {
            auto [it, added] = isT.try_emplace(type);
            if (added) it->second = dynamic_cast<T*>(c) != nullptr;
            r = {type, it->second};
        }
        return r.isT ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    raw->hooks_ = Component::HooksOf<T>();
    Attach(std::move(c), nullptr);
    return raw;
}

template <class T, class Init>
    requires std::invocable<Init, T&>
T* GameObject::AddComponent(Init&& init) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>();
    T* raw = c.get();
    raw->hooks_ = Component::HooksOf<T>();
    Attach(std::move(c), [&init](Component& comp) { init(static_cast<T&>(comp)); });
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyRequested_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyRequested_) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    AppendComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
void GameObject::AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents(out);
    for (Transform* child : transform_->children()) child->gameObject()->AppendComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_.get(); t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

namespace detail {
// The scan behind FindObjectsOfType, kept until the scene changes: the renderer and the game
// ask for the same kinds every frame, and a world of chunks makes every scan long.
template <class T>
const std::vector<T*>& ObjectsOfType(bool includeInactive) {
    struct Found {
        uint64_t version = 0;
        std::vector<T*> list;
    };
    static Found found[2];
    const auto& objects = Runtime::current().objects();  // may make a runtime, which is a change
    Found& f = found[includeInactive ? 1 : 0];
    if (f.version == SceneVersion::now()) return f.list;
    f.list.clear();
    for (auto& obj : objects) {
        if (obj->destroyRequested() || (!includeInactive && !obj->activeInHierarchy())) continue;
        obj->GetComponents(f.list);
    }
    f.version = SceneVersion::now();
    return f.list;
}
}  // namespace detail

template <class T>
T* FindObjectOfType(bool includeInactive) {
    const auto& list = detail::ObjectsOfType<T>(includeInactive);
    return list.empty() ? nullptr : list.front();
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    return detail::ObjectsOfType<T>(includeInactive);
}

}  // namespace engine
