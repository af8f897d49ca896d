/*
 * Both singletons are made on first access; the component one may end with its scene, the plain
 * one accepts a later instance.
 */
#pragma once
// Two small singletons that show the switch combinations.
#include "foundation/Attributes.h"
#include "foundation/MonoSingletonBase.h"
#include "foundation/SingletonBase.h"

namespace FrameWork::Tools {

// Multiple instances are not allowed here, so Awake destroys a second component and throws
// MultipleInitializeException.
class MonoExample : public MonoSingletonBase<MonoExample>,
                    public Attributes::LazyInitializeAttribute,
                    public Attributes::CanBeDestroyAttribute {
public:
    MonoExample* Foo() { return Instance(); }
    void Bar() {}
};

class NonMonoExample : public SingletonBase<NonMonoExample>,
                       public Attributes::LazyInitializeAttribute,
                       public Attributes::AllowMultipleInitializeAttribute {
public:
    NonMonoExample* Foo() { return Instance(); }
    void Bar() {}
};

}  // namespace FrameWork::Tools
