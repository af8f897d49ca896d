/*
 * Carries an object's activation, component attachment and look-ups. SetActive compares the
 * effective state before and after the flag changes, and only a real change walks down the tree to
 * enable or disable components. Attach joins the same path: on an active object the component
 * wakes at once, or is queued while the runtime defers Awake, and on an inactive one it waits for
 * activation.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Contain.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneVersion.h"

namespace engine {

GameObject* GameObject::Create(const std::string& name) { return Runtime::current().CreateObject(name); }

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {
    transform_ = std::make_shared<Transform>(this);
}

GameObject::~GameObject() {
    // Children are destroyed with their parent; the transform links only need unhooking.
    if (transform_->parent()) transform_->SetParent(nullptr, false);
    // Loops over a copy, because SetParent changes the list of children.
    for (Transform* child : std::vector<Transform*>(transform_->children())) child->SetParent(nullptr, false);
}

// Asks the parent, which answers from its own cache or asks further up, then stamps the result
// with the scene version so later calls return it until the version moves.
bool GameObject::WorkOutActiveInHierarchy() const {
    const Transform* parent = transform_->parent();
    activeInHierarchy_ = active_ && (!parent || parent->gameObject()->activeInHierarchy());
    activeVersion_ = SceneVersion::now();
    return activeInHierarchy_;
}

void GameObject::SetActive(bool value) {
    if (active_ == value) return;
    bool wasActive = activeInHierarchy();
    active_ = value;
    // Must come between the flag and the next question, or activeInHierarchy would return the
    // cached old answer.
    SceneVersion::Bump();
    bool nowActive = activeInHierarchy();
    // Under an inactive parent the effective state is false both times, so only the flag changes
    // and no hook runs.
    if (wasActive == nowActive) return;
    if (nowActive) {
        ActivateComponents();
    } else {
        DeactivateComponents();
    }
}

void GameObject::ActivateComponents() {
    Runtime& rt = Runtime::current();
    // Goes by index and rereads the size because Awake may add components and move the vector's
    // storage. A component added that way has already been through Attach, and its flags make a
    // second visit do nothing.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyRequested_) continue;
        if (rt.deferringAwake()) {
            rt.QueueAwake(c);
            continue;
        }
        c->AwakeAndEnable();
    }
    // A copy again, as hooks may change the children. A child switched off by its own flag stays
    // off, along with everything below it.
    for (Transform* child : std::vector<Transform*>(transform_->children()))
        if (child->gameObject()->active_) child->gameObject()->ActivateComponents();
}

void GameObject::DeactivateComponents() {
    Runtime& rt = Runtime::current();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Comes before the OnEnable test because disabled components can have running routines
        // too.
        rt.StopAllRoutines(c);
        if (!c->onEnableCalled_) continue;
        c->onEnableCalled_ = false;
        Contained(*c, "OnDisable", [c] { c->OnDisable(); });
    }
    for (Transform* child : std::vector<Transform*>(transform_->children()))
        if (child->gameObject()->active_) child->gameObject()->DeactivateComponents();
}

void GameObject::Attach(std::shared_ptr<Component> c, const std::function<void(Component&)>& init) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    hooks_ |= raw->hooks_;
    startPending_ = true;
    SceneVersion::Bump();
    // The owner is already set, so init can reach the object through the component. If init
    // deactivates the object, the check below leaves Awake for later activation.
    if (init) init(*raw);
    if (!activeInHierarchy()) return;
    Runtime& rt = Runtime::current();
    if (rt.deferringAwake()) {
        rt.QueueAwake(raw);
        return;
    }
    raw->AwakeAndEnable();
}

// Scans the objects in the runtime's order and returns the first match, or null. Inactive objects
// and those about to be destroyed do not count.
GameObject* GameObject::Find(const std::string& name) {
    for (auto& obj : Runtime::current().objects())
        if (!obj->destroyRequested_ && obj->name == name && obj->activeInHierarchy()) return obj.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (auto& obj : Runtime::current().objects())
        if (!obj->destroyRequested_ && obj->tag == tag && obj->activeInHierarchy()) return obj.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (auto& obj : Runtime::current().objects())
        if (!obj->destroyRequested_ && obj->tag == tag && obj->activeInHierarchy()) out.push_back(obj.get());
    return out;
}

void Destroy(GameObject* obj, float delay) {
    if (obj) Runtime::current().RequestDestroy(obj, delay);
}
void Destroy(Component* c, float delay) {
    if (c) Runtime::current().RequestDestroy(c, delay);
}

void DontDestroyOnLoad(GameObject* obj) {
    // Marks the root, whichever object in the tree was passed, because children are destroyed with
    // their parent.
    if (obj) obj->transform()->root()->gameObject()->persistent_ = true;
}

}  // namespace engine
