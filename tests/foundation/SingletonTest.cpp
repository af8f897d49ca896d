// The singleton bases and their switches.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/platform/Debug.h"
#include "foundation/Examples.h"

using namespace FrameWork;
using namespace FrameWork::Tools;

namespace {

// Carries neither marker, so an instance exists only while a test holds one, and a second one is
// refused.
class Plain : public SingletonBase<Plain> {};

// Asks for lazy creation but has no parameterless constructor. Calling Instance still compiles;
// the mistake shows as an exception at run time.
class LazyNeedsArgument : public SingletonBase<LazyNeedsArgument>, public Attributes::LazyInitializeAttribute {
public:
    explicit LazyNeedsArgument(int) {}
};

class LazyPrivate : public SingletonBase<LazyPrivate>, public Attributes::LazyInitializeAttribute {
    // The base class creates the object, so it needs access to the private constructor.
    friend class SingletonBase<LazyPrivate>;
    LazyPrivate() = default;
};

// A component singleton without the lazy marker: it has to be placed on an object before Instance
// can find it.
class Manual : public MonoSingletonBase<Manual> {};

// Lazy but not marked as destroyable, so it outlives scene changes. The counter shows how often
// OnAwake ran.
class Kept : public MonoSingletonBase<Kept>, public Attributes::LazyInitializeAttribute {
public:
    int awakened = 0;
    void OnAwake() override { ++awakened; }
};

TEST(SingletonTest, PlainSecondInstanceThrowsAndKeepsTheFirst) {
    // A local object, so the stored instance must be cleared when it goes out of scope. Otherwise
    // the null check on Plain in LazyInitialisation would fail when both tests run in one process.
    Plain first;
    EXPECT_EQ(Plain::Instance(), &first);
    try {
        Plain second;
        FAIL() << "a second instance must throw";
    } catch (const Exceptions::MultipleInitializeException& e) {
        EXPECT_STREQ(e.what(),
                     "Multiple instances of  type Plain is not allowed.\nTo support multiple instance,use "
                     "[AllowMultipleInitialize] decoration.");
    }
    // The failed construction must not have touched the stored pointer.
    EXPECT_EQ(Plain::Instance(), &first);
}

TEST(SingletonTest, AllowMultipleReplacesTheInstanceWithAWarning) {
    engine::LogCapture log;
    NonMonoExample* lazy = NonMonoExample::Instance();
    ASSERT_NE(lazy, nullptr);
    // The first instance came from Instance and this one is constructed directly. For this type
    // the newcomer takes over and a warning is logged, where Plain would throw.
    NonMonoExample second;
    EXPECT_EQ(NonMonoExample::Instance(), &second);
    EXPECT_EQ(second.Foo(), &second);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "<color=#FF0000>For Testing</color>."));
}

TEST(SingletonTest, LazyInitialisation) {
    EXPECT_NE(LazyPrivate::Instance(), nullptr) << "a non-public parameterless constructor serves";
    EXPECT_EQ(LazyPrivate::Instance(), LazyPrivate::Instance());
    try {
        LazyNeedsArgument::Instance();
        FAIL() << "no parameterless constructor must throw";
    } catch (const Exceptions::CanNotCastException& e) {
        EXPECT_STREQ(e.what(), "To lazy initialize,LazyNeedsArgument must have a parameterless constructor.");
    }
    EXPECT_EQ(Plain::Instance(), nullptr) << "without LazyInitialize nothing is made";
}

TEST(SingletonTest, ComponentSingletonWithoutLazyFindsNothingAndCreatesNothing) {
    engine::Runtime rt;
    EXPECT_EQ(Manual::Instance(), nullptr);
    // The failed lookup must not leave an empty object behind in the runtime.
    EXPECT_TRUE(rt.objects().empty());
    auto* placed = engine::GameObject::Create("placed")->AddComponent<Manual>();
    EXPECT_EQ(Manual::Instance(), placed);
}

TEST(SingletonTest, LazyComponentSingletonIsCreatedAndDiesWithItsSceneWhenDestroyable) {
    engine::Runtime rt;
    rt.RegisterScene("a", [] {});
    rt.RegisterScene("b", [] {});
    // A scene has to be current before Instance is called, so that the created object belongs to
    // "a" and can go away with it.
    rt.LoadSceneNow("a");
    MonoExample* made = MonoExample::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name, "MonoExample_Singleton");
    EXPECT_EQ(made->Foo(), made);
    Kept* kept = Kept::Instance();
    // Outside a scene builder the new component is already awake when Instance returns; compare
    // the last test, where that waits for the builder.
    EXPECT_EQ(kept->awakened, 1);
    rt.LoadSceneNow("b");
    EXPECT_EQ(engine::GameObject::Find("MonoExample_Singleton"), nullptr) << "CanBeDestroy: gone with its scene";
    EXPECT_EQ(Kept::Instance(), kept) << "without CanBeDestroy it survives";
}

TEST(SingletonTest, ASecondComponentSingletonIsRemovedAndItsExceptionLogged) {
    // However it comes: added alone, built by a scene, or made by a template.
    struct Way {
        const char* name;
        std::function<void(engine::Runtime&)> add;
    };
    const engine::Template pair{[] {
        auto* obj = engine::GameObject::Create("other");
        obj->AddComponent<Kept>();
        return obj;
    }};
    const Way ways[] = {
        {"AddComponent", [](engine::Runtime&) { engine::GameObject::Create("other")->AddComponent<Kept>(); }},
        {"scene load",
         [](engine::Runtime& rt) {
             rt.RegisterScene("two", [] { engine::GameObject::Create("other")->AddComponent<Kept>(); });
             rt.LoadSceneNow("two");
         }},
        {"Instantiate", [&](engine::Runtime&) { engine::Instantiate(pair); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Declared before the runtime and so destroyed after it, which keeps the capture in place
        // while the runtime shuts down.
        engine::LogCapture log;
        engine::Runtime rt;
        // Created before way.add runs, so the component on "other" is always the second one and is
        // the one refused.
        Kept* first = Kept::Instance();
        way.add(rt);
        // The checks come after a frame, so that the removal of the refused component has taken
        // effect.
        rt.Frame(0.02f);
        // Only the component goes. The object "other" must still be found, or this line would
        // dereference null.
        EXPECT_EQ(engine::GameObject::Find("other")->GetComponent<Kept>(), nullptr);
        EXPECT_EQ(Kept::Instance(), first);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                 "Kept on 'other' threw in Awake: FrameWork::Exceptions::MultipleInitializeException: "
                                 "Multiple instances of  type Kept is not allowed."));
    }
}

TEST(SingletonTest, ALazyComponentSingletonAskedForWhileASceneIsBuiltIsTheNewComponent) {
    engine::Runtime rt;
    Kept* during = nullptr;
    // Instance is asked in the middle of the build, before the new component has awoken, and must
    // already return the final one.
    rt.RegisterScene("s", [&] { during = Kept::Instance(); });
    rt.LoadSceneNow("s");
    ASSERT_NE(during, nullptr);
    EXPECT_EQ(during->gameObject()->name, "Kept_Singleton");
    // When the component awakes later it must recognise itself as the registered instance, not be
    // refused as a second one.
    EXPECT_EQ(Kept::Instance(), during);
    EXPECT_EQ(during->awakened, 1) << "it awakes when the builder returns";
}

}  // namespace
