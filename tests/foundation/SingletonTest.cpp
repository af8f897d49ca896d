// The singleton bases and their switches.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Debug.h"
#include "foundation/Examples.h"

using namespace FrameWork;
using namespace FrameWork::Tools;

namespace {

class Plain : public SingletonBase<Plain> {};

class LazyNeedsArgument : public SingletonBase<LazyNeedsArgument>, public Attributes::LazyInitializeAttribute {
public:
    explicit LazyNeedsArgument(int) {}
};

class LazyPrivate : public SingletonBase<LazyPrivate>, public Attributes::LazyInitializeAttribute {
    friend class SingletonBase<LazyPrivate>;
    LazyPrivate() = default;
};

class Manual : public MonoSingletonBase<Manual> {};

class Kept : public MonoSingletonBase<Kept>, public Attributes::LazyInitializeAttribute {
public:
    int awakened = 0;
    void OnAwake() override { ++awakened; }
};

TEST(SingletonTest, PlainSecondInstanceThrowsAndKeepsTheFirst) {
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
    EXPECT_EQ(Plain::Instance(), &first);
}

TEST(SingletonTest, AllowMultipleReplacesTheInstanceWithAWarning) {
    engine::LogCapture log;
    NonMonoExample* lazy = NonMonoExample::Instance();
    ASSERT_NE(lazy, nullptr);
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
    EXPECT_TRUE(rt.objects().empty());
    auto* placed = engine::GameObject::Create("placed")->AddComponent<Manual>();
    EXPECT_EQ(Manual::Instance(), placed);
}

TEST(SingletonTest, LazyComponentSingletonIsCreatedAndDiesWithItsSceneWhenDestroyable) {
    engine::Runtime rt;
    rt.RegisterScene("a", [] {});
    rt.RegisterScene("b", [] {});
    rt.LoadSceneNow("a");
    MonoExample* made = MonoExample::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name, "MonoExample_Singleton");
    EXPECT_EQ(made->Foo(), made);
    Kept* kept = Kept::Instance();
    EXPECT_EQ(kept->awakened, 1);
    rt.LoadSceneNow("b");
    EXPECT_EQ(engine::GameObject::Find("MonoExample_Singleton"), nullptr) << "CanBeDestroy: gone with its scene";
    EXPECT_EQ(Kept::Instance(), kept) << "without CanBeDestroy it survives";
}

TEST(SingletonTest, SecondComponentSingletonIsRemovedAndThrows) {
    engine::Runtime rt;
    Kept* first = Kept::Instance();
    auto* other = engine::GameObject::Create("other");
    EXPECT_THROW(other->AddComponent<Kept>(), Exceptions::MultipleInitializeException);
    EXPECT_EQ(other->GetComponent<Kept>(), nullptr);
    EXPECT_EQ(Kept::Instance(), first);
}

}  // namespace
