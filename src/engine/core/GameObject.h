#pragma once
// A named object in the scene: tag, layer, active flag, transform and components.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneVersion.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;

class GameObject : public Object {
public:
    // Creates an active object in the running scene.
    static GameObject* Create(const std::string& name = "GameObject");

    explicit GameObject(std::string objectName);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_.get(); }
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const {
        return activeVersion_ == SceneVersion::now() ? activeInHierarchy_ : WorkOutActiveInHierarchy();
    }
    // Deactivating disables the components of this object and its children and stops their routines.
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool destroyRequested() const { return destroyRequested_; }

    // Adds a component; `init` runs before its Awake, the way a scene sets fields.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T, class Init>
        requires std::invocable<Init, T&>
    T* AddComponent(Init&& init);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // The same appended to `out`: scans over many objects gather into one list.
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Look-ups over active objects.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    bool WorkOutActiveInHierarchy() const;
    template <class T>
    void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const;
    friend class Runtime;
    friend class Component;
    friend void DontDestroyOnLoad(GameObject* obj);
    void Attach(std::shared_ptr<Component> c, const std::function<void(Component&)>& init);
    void ActivateComponents();
    void DeactivateComponents();

    std::shared_ptr<Transform> transform_;
    std::vector<std::shared_ptr<Component>> components_;
    // Every hook any component has had here: the frame loop passes objects without the one it calls.
    uint8_t hooks_ = 0;
    // False only while every component here has started.
    bool startPending_ = false;
    bool active_ = true;
    // The frame loop asks activeInHierarchy of every object several times a frame; the answer
    // holds while the scene version stands (activation and parenting bump it).
    mutable bool activeInHierarchy_ = true;
    mutable uint64_t activeVersion_ = 0;
    bool persistent_ = false;
    bool destroyRequested_ = false;
};

// Deferred to the end of the frame (or after `delay` seconds of game time).
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* c, float delay = 0);
// Keeps the object's root across scene loads.
void DontDestroyOnLoad(GameObject* obj);

template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/core/GameObject.inl"
