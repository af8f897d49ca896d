#pragma once
// Base of plain singleton classes: the first instance (or a lazily made one) is Instance().
#include <memory>
#include <string>

#include "foundation/Attributes.h"
#include "foundation/FrameworkExceptions.h"
#include "foundation/LDebug.h"
#include "foundation/TypeName.h"

namespace FrameWork::Tools {

std::string MultipleInstancesMessage(const std::string& typeName);

template <class T>
class SingletonBase {
public:
    // The instance; made on first access when T is LazyInitialize. May be empty.
    static T* Instance() {
        if (!_instance && Attributes::IsLazyInitialize<T>) LazyCreate();
        if (!_instance)
            EditorOnly::LDebug::LogWarning(TypeName<T>() +
                                           " may not be instantiated.Recommend to use [LazyInitialize] to auto initialize.");
        return static_cast<T*>(_instance);
    }

protected:
    SingletonBase() {
        static_assert(std::is_base_of_v<SingletonBase<T>, T>, "a singleton's T must derive from SingletonBase<T>");
        if (_instance) {
            if constexpr (!Attributes::IsAllowMultipleInitialize<T>) {
                throw Exceptions::MultipleInitializeException(MultipleInstancesMessage(TypeName<T>()));
            } else {
                Attributes::AllowMultipleInitializeAttribute::Warn(Attributes::AllowMultipleReason<T>());
            }
        }
        _instance = this;  // a T once its constructor has run
    }
    virtual ~SingletonBase() {
        // Only the live instance clears the field, so a replaced one cannot orphan its successor.
        if (_instance == this) _instance = nullptr;
    }
    SingletonBase(const SingletonBase&) = delete;
    SingletonBase& operator=(const SingletonBase&) = delete;

private:
    static void LazyCreate() {
        if constexpr (requires { new T(); }) {
            lazyOwned_.reset(new T());
        } else {
            throw Exceptions::CanNotCastException("To lazy initialize," + TypeName<T>() +
                                                  " must have a parameterless constructor.");
        }
    }

    static inline SingletonBase* _instance = nullptr;
    static inline std::unique_ptr<T> lazyOwned_;  // holds what Instance made itself
};

}  // namespace FrameWork::Tools
