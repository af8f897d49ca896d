#pragma once
// Base of all behaviour attached to objects: lifecycle hooks, routines, delayed calls.
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct ControllerColliderHit;

class Component : public Object {
public:
    GameObject* gameObject() const { return owner_; }
    inline Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Disabled components get no per-frame calls; their routines go on.
    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle, in the order the frame loop calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // Writes what must outlive the program. Called at every save point: every few minutes of
    // play, when the application goes to the background, and at quit before OnApplicationQuit.
    virtual void OnSave() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) {}

    // Runs the routine up to its first wait, then lets the frame loop resume it.
    RoutineHandle StartRoutine(Routine routine);
    // Stopping from inside a step lets that step finish; the routine is never resumed.
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Calls fn after `delay` seconds of game time, known by name for cancelling.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class Runtime;
    enum FrameHook : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllHooks = 7 };
    template <class T>
    static constexpr uint8_t HooksOf();
    // Awake unless done, then OnEnable when enabled on an active object and not going.
    void AwakeAndEnable();
    GameObject* owner_ = nullptr;
    // The per-frame hooks the component's class defines: with a world of chunks, most
    // components have none, and the frame loop passes them by.
    uint8_t hooks_ = kAllHooks;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
    bool destroyRequested_ = false;
};

}  // namespace engine

#include "engine/core/GameObject.h"

// Inline: layout, batching and physics ask it of every object, every frame.
inline engine::Transform* engine::Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

template <class T>
T* engine::Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

namespace engine::detail {
// Naming a hook through T gives a member of the class that last declared it; a hook that
// cannot be named from here (declared private or protected) counts as defined.
template <class T>
concept InheritsFixedUpdate = std::same_as<decltype(&T::FixedUpdate), void (Component::*)()>;
template <class T>
concept InheritsUpdate = std::same_as<decltype(&T::Update), void (Component::*)()>;
template <class T>
concept InheritsLateUpdate = std::same_as<decltype(&T::LateUpdate), void (Component::*)()>;
}  // namespace engine::detail

template <class T>
constexpr uint8_t engine::Component::HooksOf() {
    return (detail::InheritsFixedUpdate<T> ? 0 : kFixedUpdate) | (detail::InheritsUpdate<T> ? 0 : kUpdate) |
           (detail::InheritsLateUpdate<T> ? 0 : kLateUpdate);
}
