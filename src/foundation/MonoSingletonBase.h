#pragma once
// Base of component singletons: Instance() finds the first T in the scene, or makes one on
// an object "<T>_Singleton" when T is LazyInitialize; unless CanBeDestroy it survives loads.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "foundation/Attributes.h"
#include "foundation/FrameworkExceptions.h"
#include "foundation/LDebug.h"
#include "foundation/TypeName.h"

namespace FrameWork::Tools {

std::string MultipleInstancesMessage(const std::string& typeName);

template <class T>
class MonoSingletonBase : public engine::Component {
public:
    static T* Instance() {
        if (!_instance) {
            _instance = engine::FindObjectOfType<T>();
            if (!_instance && Attributes::IsLazyInitialize<T>) {
                engine::GameObject* obj = engine::GameObject::Create(TypeName<T>() + "_Singleton");
                // Its Awake asks for Instance, which then finds this very component. Inside a
                // builder's wiring scope Awake waits, so the new component is taken here.
                T* made = obj->AddComponent<T>();
                if (!_instance) _instance = made;
            }
            if (_instance && !Attributes::IsCanBeDestroy<T>) engine::DontDestroyOnLoad(_instance->gameObject());
        }
        if (!_instance)
            EditorOnly::LDebug::LogWarning(TypeName<T>() +
                                           " may not be instantiated.Recommend to use [LazyInitialize] to auto initialize.");
        return _instance.get();
    }

    void Awake() final {
        T* instance = Instance();
        if (!instance) {
            engine::Destroy(gameObject());
            return;
        }
        if (instance != this && !Attributes::IsAllowMultipleInitialize<T>) {
            engine::Destroy(this);
            throw Exceptions::MultipleInitializeException(MultipleInstancesMessage(TypeName<T>()));
        }
        OnAwake();
    }

protected:
    // Start-up of the derived class, after the singleton checks.
    virtual void OnAwake() {}

private:
    static inline engine::Ref<T> _instance;
};

}  // namespace FrameWork::Tools
