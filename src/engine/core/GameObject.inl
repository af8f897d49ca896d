#pragma once
// Template members of GameObject.
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), nullptr);
    return raw;
}

template <class T, class Init>
    requires std::invocable<Init, T&>
T* GameObject::AddComponent(Init&& init) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>();
    T* raw = c.get();
    Attach(std::move(c), [&init](Component& comp) { init(static_cast<T&>(comp)); });
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
    return out;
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
    if (!includeInactive && !activeInHierarchy()) return out;
    auto mine = GetComponents<T>();
    out.insert(out.end(), mine.begin(), mine.end());
    for (Transform* child : transform_->children()) {
        auto sub = child->gameObject()->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_.get(); t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (auto& obj : Runtime::current().objects()) {
        if (obj->destroyRequested() || (!includeInactive && !obj->activeInHierarchy())) continue;
        if (T* t = obj->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (auto& obj : Runtime::current().objects()) {
        if (obj->destroyRequested() || (!includeInactive && !obj->activeInHierarchy())) continue;
        auto list = obj->GetComponents<T>();
        out.insert(out.end(), list.begin(), list.end());
    }
    return out;
}

}  // namespace engine
