// An exception thrown by game code ends only the call that threw: it is logged with the
// component's type and its object's name, and the frame, the other components and the quit go on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"

using namespace engine;

namespace {

// The values up to OnSave stand for virtual hooks of Component. The last three are code the
// runtime calls back later: a repeating call, a resumed coroutine and the condition a coroutine
// waits on.
enum class Hook { Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy, OnApplicationQuit, OnSave, Delayed, Routine, WaitCondition };

// Throws from the one hook it is told to; counts the hooks it got.
class Thrower : public Component {
public:
    // Awake already reads this, so it must be set in the initialiser passed to AddComponent, not
    // afterwards.
    Hook hook = Hook::Update;
    int updates = 0;

    void Awake() override {
        Throw(Hook::Awake);
        // The first call is due after 0.01 s and the next ones 0.02 s apart, so frames of 0.02 s
        // reach it several times in a test.
        if (hook == Hook::Delayed) InvokeRepeating("Later", 0.01f, 0.02f, [this] { Throw(Hook::Delayed); });
    }
    void OnEnable() override { Throw(Hook::OnEnable); }
    void Start() override {
        if (hook == Hook::Routine) StartRoutine(Failing());
        if (hook == Hook::WaitCondition) StartRoutine(BadWait());
        Throw(Hook::Start);
    }
    void FixedUpdate() override { Throw(Hook::FixedUpdate); }
    void Update() override {
        // Counted before the throw, so the number tells how often the hook was called, not how
        // often it finished.
        ++updates;
        Throw(Hook::Update);
    }
    void LateUpdate() override { Throw(Hook::LateUpdate); }
    void OnDisable() override { Throw(Hook::OnDisable); }
    void OnDestroy() override { Throw(Hook::OnDestroy); }
    void OnApplicationQuit() override { Throw(Hook::OnApplicationQuit); }
    void OnSave() override { Throw(Hook::OnSave); }

private:
    void Throw(Hook h) {
        if (h == hook) throw std::runtime_error("boom");
    }
    Routine Failing() {
        // Waiting a frame moves the throw out of Start, which began the routine, and into a later
        // resumption.
        co_await NextFrame();
        Throw(Hook::Routine);
    }
    Routine BadWait() {
        // The condition itself throws, not the routine's body, and the log is expected to tell the
        // two apart.
        WaitUntil never([this]() -> bool { throw std::runtime_error("boom"); });
        co_await never;
        ++updates;  // never reached
    }
};

// Counts every hook, to show the frame went on around the thrower.
class Counter : public Component {
public:
    int awakes = 0, enables = 0, starts = 0, fixed = 0, updates = 0, lates = 0, disables = 0, destroys = 0, quits = 0, saves = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void Start() override { ++starts; }
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lates; }
    void OnDisable() override { ++disables; }
    void OnDestroy() override { ++destroys; }
    void OnApplicationQuit() override { ++quits; }
    void OnSave() override { ++saves; }
};

TEST(ContainTest, AThrowingHookIsLoggedAndEverythingElseRuns) {
    struct Case {
        Hook hook;
        const char* call;  // as the log line names it
    };
    // Each text is matched as part of the log line, so it must agree with the runtime's wording to
    // the letter.
    const Case cases[] = {
        {Hook::Awake, "Awake"},
        {Hook::OnEnable, "OnEnable"},
        {Hook::Start, "Start"},
        {Hook::FixedUpdate, "FixedUpdate"},
        {Hook::Update, "Update"},
        {Hook::LateUpdate, "LateUpdate"},
        {Hook::OnDisable, "OnDisable"},
        {Hook::OnDestroy, "OnDestroy"},
        {Hook::OnApplicationQuit, "OnApplicationQuit"},
        {Hook::OnSave, "OnSave"},
        {Hook::Delayed, "the delayed call \"Later\""},
        {Hook::Routine, "a routine"},
        {Hook::WaitCondition, "a routine's wait condition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Declared before the runtime, so it is destroyed after it and still captures while the
        // runtime is torn down. Both are new for each case.
        LogCapture log;
        Runtime rt;
        auto* victim = GameObject::Create("victim");
        victim->AddComponent<Thrower>([&](Thrower& t) { t.hook = c.hook; });
        // One counter follows the thrower on the same object and the other sits on a second
        // object, so a throw that cut short either the component loop or the object loop would
        // show in the counts.
        auto* after = victim->AddComponent<Counter>();
        auto* other = GameObject::Create("other")->AddComponent<Counter>();
        for (int i = 0; i < 3; ++i) rt.Frame(0.02f);
        // Switching off and on gives the thrower a chance to fail in OnDisable and OnEnable in
        // mid-game. For `after` it adds one of each: the second enable is counted here, and the
        // second disable comes with the shutdown.
        victim->SetActive(false);
        victim->SetActive(true);
        rt.Frame(0.02f);
        bool quitHookRan = false;
        rt.quitHooks.push_back([&] { quitHookRan = true; });
        rt.Shutdown();

        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Thrower on 'victim' threw in ") + c.call +
                                                      ": std::runtime_error: boom"));
        // The component after the thrower and the other object lost nothing.
        for (const Counter* k : {after, other}) {
            EXPECT_EQ(k->awakes, 1);
            EXPECT_EQ(k->starts, 1);
            EXPECT_EQ(k->fixed, 3) << "a component's first frame has no fixed step";
            // Three frames before the switch and one after it. The fixed count is one less because
            // the first frame starts the component and gives it no fixed step.
            EXPECT_EQ(k->updates, 4);
            EXPECT_EQ(k->lates, 4);
            EXPECT_EQ(k->quits, 1);
            EXPECT_EQ(k->saves, 1) << "the quit's save point";
            EXPECT_EQ(k->destroys, 1);
        }
        EXPECT_EQ(after->enables, 2);
        EXPECT_EQ(after->disables, 2);
        EXPECT_TRUE(quitHookRan) << "the quit-time save runs after any throw";
    }
}

TEST(ContainTest, AThrowSkipsOnlyTheRestOfThatCall) {
    LogCapture log;
    Runtime rt;
    auto* t = GameObject::Create("victim")->AddComponent<Thrower>([](Thrower& t) { t.hook = Hook::Update; });
    for (int i = 0; i < 5; ++i) rt.Frame(0.02f);
    EXPECT_EQ(t->updates, 5) << "the next frame calls it again";
    // One log line per throw: a hook that fails in every frame is logged every time and is not
    // switched off.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
}

TEST(ContainTest, AnEventListenerThatThrowsIsLoggedAndTheNextOneRuns) {
    LogCapture log;
    Event<int> e;
    int seen = 0;
    // An int is not a std::exception and has no message to print, so the log can only speak of an
    // unknown type.
    e.AddListener([](int) { throw 42; });
    e.AddListener([&](int v) { seen = v; });
    e.Invoke(7);
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "An event listener threw in Invoke: an exception of unknown type"));
}

TEST(ContainTest, AThrowingSceneBuilderLeavesWhatItBuiltAndTheFrameGoesOn) {
    LogCapture log;
    Runtime rt;
    rt.RegisterScene("broken", [] {
        // Made before the throw, so it has to remain in the scene and be awake once the load is
        // over.
        GameObject::Create("before")->AddComponent<Counter>();
        throw std::logic_error("half made");
    });
    rt.RegisterScene("start", [] {});
    rt.LoadSceneNow("start");
    auto* loader = GameObject::Create("loader")->AddComponent<Counter>();
    // The load is asked for from a delayed call inside a frame, so the builder's exception comes
    // up within the frame loop and not in the test. The two frames below leave time for the call
    // and then the load.
    loader->Invoke("go", 0, [] { Runtime::current().LoadScene("broken"); });
    rt.Frame(0.02f);
    rt.Frame(0.02f);
    EXPECT_EQ(rt.activeSceneName(), "broken");
    ASSERT_NE(GameObject::Find("before"), nullptr);
    EXPECT_EQ(GameObject::Find("before")->GetComponent<Counter>()->awakes, 1) << "its objects still awake";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The scene builder 'broken' threw in LoadScene: std::logic_error: half made"));
}

}  // namespace
