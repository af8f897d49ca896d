// The order in which the frame loop calls components, and changes made during a frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// One list shared by all the recorders, so it shows the order of calls across components and
// objects. Tests clear it between phases to compare only what the next step adds.
std::vector<std::string> g_calls;

// Logs each hook as "id.Hook". Tests set the id in the AddComponent initialiser, because Awake
// already uses it.
class Recorder : public Component {
public:
    std::string id = "r";
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
    void OnApplicationQuit() override { g_calls.push_back(id + ".OnApplicationQuit"); }
};

// Adds a recorder to its own object from inside Update, while the frame loop is going through that
// object. The flag limits this to once.
class Adder : public Component {
public:
    bool added = false;
    void Update() override {
        if (added) return;
        added = true;
        gameObject()->AddComponent<Recorder>([](Recorder& r) { r.id = "late"; });
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    // The list is global and would otherwise still hold calls from the test before.
    void SetUp() override { g_calls.clear(); }
    Runtime rt;
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    auto* obj = GameObject::Create("a");
    obj->AddComponent<Recorder>();
    // Both calls come from within AddComponent, before any frame has run.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_calls.clear();
    rt.Frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}))
        << "a component that has not started gets no fixed update";
    g_calls.clear();
    rt.Frame(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    g_calls.clear();
    rt.Shutdown();
    // The quit hook comes first, while the component is still enabled; disabling and destruction
    // follow.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnApplicationQuit", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, InitialiserRunsBeforeAwake) {
    std::string seenInAwake;
    struct Probe : Component {
        std::string* seen = nullptr;
        std::string value;
        // Copies the value out at the moment of Awake. Had the initialiser run later, the copy
        // would be empty.
        void Awake() override { *seen = value; }
    };
    GameObject::Create("a")->AddComponent<Probe>([&](Probe& p) {
        p.seen = &seenInAwake;
        p.value = "set by the scene";
    });
    EXPECT_EQ(seenInAwake, "set by the scene");
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    auto* obj = GameObject::Create("a");
    obj->AddComponent<Adder>();
    rt.Frame(0.01f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}))
        << "awake at once, but no update in the frame it was added";
    g_calls.clear();
    rt.Frame(0.01f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    struct Destroyer : Component {
        GameObject* victim = nullptr;
        bool victimAliveAfterDestroy = false;
        void Update() override {
            if (!victim) return;
            Destroy(victim);
            // Checks both sides of the deferral in the same call: the search by name no longer
            // finds the object, while a Ref to it still counts as alive.
            victimAliveAfterDestroy = GameObject::Find("victim") == nullptr && Ref<GameObject>(victim);
            // Cleared so that later updates do nothing.
            victim = nullptr;
        }
    };
    // Created before the destroyer, so its own Update has already run when it is marked. That is
    // why v.Update is in the expected list and v.LateUpdate is not.
    auto* victim = GameObject::Create("victim");
    victim->AddComponent<Recorder>([](Recorder& r) { r.id = "v"; });
    // A Ref turns false once its object is gone. A raw pointer would not show that and could not
    // be used to check.
    Ref<GameObject> handle(victim);
    Ref<Recorder> recorder(victim->GetComponent<Recorder>());
    auto* d = GameObject::Create("destroyer")->AddComponent<Destroyer>();
    d->victim = victim;
    g_calls.clear();
    rt.Frame(0.01f);
    EXPECT_TRUE(d->victimAliveAfterDestroy) << "hidden from look-ups, but the handle holds until the frame ends";
    EXPECT_FALSE(handle);
    EXPECT_FALSE(recorder);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"v.Start", "v.Update", "v.OnDisable", "v.OnDestroy"}))
        << "an object marked for destruction gets no further calls in its last frame";
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildren) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>([](Recorder& r) { r.id = "child"; });
    Ref<GameObject> childRef(child);
    Destroy(parent);
    rt.Frame(0.01f);
    EXPECT_FALSE(childRef);
    // The runtime's own list is checked too, so the child must really be removed and not merely
    // hidden.
    EXPECT_TRUE(rt.objects().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    auto* obj = GameObject::Create("a");
    Ref<GameObject> ref(obj);
    Destroy(obj, 0.5f);
    // Half the delay has passed. The second such frame reaches 0.5 s, and the short one after it
    // goes beyond, so the test does not depend on what happens at exactly the due time.
    rt.Frame(0.25f);
    EXPECT_TRUE(ref);
    rt.Frame(0.25f);
    rt.Frame(0.01f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DeactivatingDisablesChildrenAndReactivatingEnables) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>([](Recorder& r) { r.id = "c"; });
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    // This frame runs while the child is inactive and must add nothing to the log. No frame
    // follows the reactivation, so no Start is expected either.
    rt.Frame(0.01f);
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsSwitchesAndMoves) {
    auto* root = GameObject::Create("root");
    auto* middle = GameObject::Create("middle");
    auto* leaf = GameObject::Create("leaf");
    auto* shelf = GameObject::Create("shelf");
    middle->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(middle->transform());
    shelf->SetActive(false);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool leafActive;
    };
    // The steps build on one another: middle, once switched off, stays off to the end, so leaf
    // becomes active again only by moving away from it. The last step makes two changes, and leaf
    // is checked after both.
    const Step steps[] = {
        {"all on", [] {}, true},
        {"root off", [&] { root->SetActive(false); }, false},
        {"root on", [&] { root->SetActive(true); }, true},
        {"middle off", [&] { middle->SetActive(false); }, false},
        {"moved from the hidden middle to the root", [&] { leaf->transform()->SetParent(root->transform()); }, true},
        {"moved under the hidden shelf", [&] { leaf->transform()->SetParent(shelf->transform()); }, false},
        {"shelf on", [&] { shelf->SetActive(true); }, true},
        {"itself off", [&] { leaf->SetActive(false); }, false},
        {"itself on, unparented", [&] { leaf->SetActive(true), leaf->transform()->SetParent(nullptr); }, true},
    };
    bool before = true;
    for (const Step& step : steps) {
        // Asking first also means that an answer remembered by the object would be stale after the
        // change, unless the change clears it.
        ASSERT_EQ(leaf->activeInHierarchy(), before);  // asked before each change, as the frame loop does
        step.change();
        EXPECT_EQ(leaf->activeInHierarchy(), step.leafActive) << step.what;
        // Find sees only objects that are active in the hierarchy, so it must agree with the flag
        // at every step.
        EXPECT_EQ(GameObject::Find("leaf") != nullptr, step.leafActive) << step.what;
        before = step.leafActive;
    }
}

TEST_F(LifecycleTest, AComponentSwitchingObjectsOffStopsTheirCallsThatFrame) {
    struct Switcher : Component {
        GameObject* target = nullptr;
        void Update() override {
            g_calls.push_back("switch");
            // Takes effect at once, in the middle of the update pass, and may switch off the very
            // object whose component is running.
            target->SetActive(false);
        }
    };
    auto* self = GameObject::Create("self");
    auto* other = GameObject::Create("other");
    other->AddComponent<Recorder>([](Recorder& r) { r.id = "other"; });
    // Added before the recorder on the same object, so its Update comes first and can take away
    // the recorder's turn.
    auto* switcher = self->AddComponent<Switcher>();
    self->AddComponent<Recorder>([](Recorder& r) { r.id = "self"; });
    switcher->target = other;
    // This frame already switches off `other`, which has started by then; that is why the next
    // frame shows its OnEnable but no Start.
    rt.Frame(0.01f);  // everything starts
    g_calls.clear();
    switcher->target = self;
    // self is already active, so this call logs nothing; only `other` gets an OnEnable.
    self->SetActive(true);
    other->SetActive(true);
    rt.Frame(0.01f);
    // The two frames of 0.01 s add up to one fixed step, which runs before the updates, so both
    // recorders get it. After the switch self has neither Update nor LateUpdate, while `other`
    // carries on.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"other.OnEnable", "self.FixedUpdate", "other.FixedUpdate", "switch",
                                                 "self.OnDisable", "other.Update", "other.LateUpdate"}))
        << "the component after the switch on the same object gets no update";
}

TEST_F(LifecycleTest, ObjectsThatGainAHookOrComeOnDuringAFrameAreCalledInTheirTurn) {
    struct Changer : Component {
        bool armed = false;
        GameObject *plain = nullptr, *off = nullptr;
        void Update() override {
            // Reads the flag and clears it in one go, so the change happens in a single frame.
            if (!std::exchange(armed, false)) return;
            g_calls.push_back("change");
            // This object had no component with a frame hook, so the loop must now begin to visit
            // it. In this frame only Awake and OnEnable are due.
            plain->AddComponent<Recorder>([](Recorder& r) { r.id = "gained"; });
            off->SetActive(true);
        }
    };
    auto* changer = GameObject::Create("changer")->AddComponent<Changer>();
    changer->plain = GameObject::Create("plain");  // no component with a frame hook yet
    // An empty object between the two that change, so that their places in the order are not next
    // to each other.
    GameObject::Create("between");
    changer->off = GameObject::Create("off");
    changer->off->AddComponent<Recorder>([](Recorder& r) { r.id = "off"; });
    rt.Frame(0.01f);  // everything starts
    // The recorder has already started, so when it is switched back on during the frame it can be
    // updated at once, without a Start.
    changer->off->SetActive(false);
    changer->armed = true;
    g_calls.clear();
    rt.Frame(0.01f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"change", "gained.Awake", "gained.OnEnable", "off.OnEnable", "off.Update",
                                                 "off.LateUpdate"}))
        << "the object switched on later in the order is updated in the same frame";
    g_calls.clear();
    rt.Frame(0.01f);
    // Only the order of Start, Update and LateUpdate matters here. Dropping the fixed updates
    // keeps the result from depending on when a fixed step falls due.
    std::erase_if(g_calls, [](const std::string& call) { return call.ends_with(".FixedUpdate"); });
    // plain was created before off, so its new recorder comes first in each pass, although it
    // joined later. The whole Update pass ends before LateUpdate begins.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"gained.Start", "gained.Update", "off.Update", "gained.LateUpdate",
                                                 "off.LateUpdate"}))
        << "the object that gained a hook is called from the next frame on, in its place";
}

TEST_F(LifecycleTest, LookUpsByTypeSeeBaseClassesAndInterfaces) {
    struct Shape : Component {};
    struct Round : Shape {};
    struct Square : Shape {};
    // Not derived from Component: a look-up must be able to find a component by an interface it
    // merely implements.
    struct Named {
        virtual ~Named() = default;
    };
    struct Label : Shape, Named {};
    auto* a = GameObject::Create("a");
    auto* round = a->AddComponent<Round>();
    auto* label = a->AddComponent<Label>();
    auto* b = GameObject::Create("b");
    auto* square = b->AddComponent<Square>();
    for (int ask = 0; ask < 2; ++ask) {  // the second time from what the first learnt
        // Two components on this object are Shapes; the single look-up gives the one added first.
        EXPECT_EQ(a->GetComponent<Shape>(), round);
        EXPECT_EQ(a->GetComponents<Shape>(), (std::vector<Shape*>{round, label}));
        EXPECT_EQ(a->GetComponent<Square>(), nullptr);
        EXPECT_EQ(a->GetComponent<Label>(), label);
        // Named is a second base of Label, so its part may lie at another address. The cast gives
        // the pointer the look-up should return.
        EXPECT_EQ(a->GetComponent<Named>(), static_cast<Named*>(label));
        EXPECT_EQ(b->GetComponent<Shape>(), square);
        EXPECT_EQ(b->GetComponent<Round>(), nullptr);
        EXPECT_EQ(b->GetComponent<Named>(), nullptr);
    }
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    auto* obj = GameObject::Create("a");
    // Switched off before the component is added, so AddComponent holds back Awake as well as
    // OnEnable until the first activation.
    obj->SetActive(false);
    obj->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());
    obj->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdates) {
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    rt.Frame(0.01f);
    r->setEnabled(false);
    // Drops the OnDisable just logged, so an empty list after the frame means that no hook ran.
    g_calls.clear();
    rt.Frame(0.01f);
    EXPECT_TRUE(g_calls.empty());
    r->setEnabled(true);
    // OnEnable comes from setEnabled itself, without a frame, and Awake is not repeated.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnEnable"}));
}

TEST_F(LifecycleTest, LookUpsByNameTagAndType) {
    auto* a = GameObject::Create("player");
    a->tag = "Player";
    a->AddComponent<Recorder>();
    auto* b = GameObject::Create("enemy");
    b->tag = "Enemy";
    auto* c = GameObject::Create("enemy2");
    c->tag = "Enemy";
    c->AddComponent<Recorder>();
    EXPECT_EQ(GameObject::Find("player"), a);
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 2u);
    // Both a and c carry a recorder; the single search gives the one on the object created first.
    EXPECT_EQ(FindObjectOfType<Recorder>(), a->GetComponent<Recorder>());
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
    c->SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    // Passing true includes inactive objects, so c's recorder is counted again.
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
}

// The frame loop calls only the hooks a class defines; these are the ways one can define them.
struct Quiet : Component {};
struct UpdatesInTheMiddle : Component {
    void Update() override { g_calls.push_back("middle.Update"); }
};
// Its Update comes from the class between it and Component, so looking only at what the class
// itself declares would miss it.
struct InheritsUpdate : UpdatesInTheMiddle {
    void LateUpdate() override { g_calls.push_back("leaf.LateUpdate"); }
};
// Access does not affect virtual dispatch: the private override can still be called through the
// Component base.
struct PrivateHooks : Component {
private:
    void FixedUpdate() override { g_calls.push_back("private.FixedUpdate"); }
};

TEST_F(LifecycleTest, EveryDefinedHookIsCalledHoweverItIsDefined) {
    auto* obj = GameObject::Create("a");
    obj->AddComponent<Quiet>();
    // The object goes through a frame with no hooks at all before the others are added, so the
    // loop must notice that it has gained some.
    rt.Frame(0.02f);
    obj->AddComponent<InheritsUpdate>();
    obj->AddComponent<PrivateHooks>();
    rt.Frame(0.02f);  // starts them
    g_calls.clear();
    // A frame of 0.02 s holds one fixed step, so all three kinds of hook are due once each.
    rt.Frame(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"private.FixedUpdate", "middle.Update", "leaf.LateUpdate"}))
        << "added to an object whose components had no hooks";
}

TEST_F(LifecycleTest, StartWaitsForAComponentToBeEnabledOnAnActiveObject) {
    auto* obj = GameObject::Create("a");
    auto* first = obj->AddComponent<Recorder>([](Recorder& r) { r.id = "first"; });
    auto* second = obj->AddComponent<Recorder>([](Recorder& r) { r.id = "second"; });
    // Already awake and enabled when it was added, but disabled before any frame, so its Start has
    // to wait.
    second->setEnabled(false);
    rt.Frame(0.01f);
    EXPECT_TRUE(first->started());
    EXPECT_FALSE(second->started());
    obj->SetActive(false);
    // Now the component is enabled but its object is off. Start needs both, and either one alone
    // leaves it waiting.
    second->setEnabled(true);
    rt.Frame(0.01f);
    EXPECT_FALSE(second->started()) << "not on an inactive object";
    obj->SetActive(true);
    g_calls.clear();
    rt.Frame(0.01f);
    // second starts before the updates and gets its Update in the same frame. first had its Start
    // in the first frame and does not get another.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"second.Start", "first.Update", "second.Update", "first.LateUpdate",
                                                 "second.LateUpdate"}));
}

TEST_F(LifecycleTest, StartsComeInTheObjectsOrderAndAfterQuietFramesToo) {
    // Picks the Start calls out of the log in order, so the other hooks do not get into the
    // comparison.
    auto starts = [] {
        std::vector<std::string> out;
        for (const auto& call : g_calls)
            if (call.ends_with(".Start")) out.push_back(call);
        return out;
    };
    auto* older = GameObject::Create("older");
    older->AddComponent<Recorder>([](Recorder& r) { r.id = "older"; });
    auto* newer = GameObject::Create("newer");
    auto* waiting = newer->AddComponent<Recorder>([](Recorder& r) { r.id = "waiting"; });
    waiting->setEnabled(false);
    // Three frames in which the only unstarted component is disabled. If the loop stops looking
    // for starts when none can run, enabling one must set it looking again.
    rt.RunFrames(3, 0.01f);
    waiting->setEnabled(true);  // nothing else in the scene changes
    g_calls.clear();
    rt.Frame(0.01f);
    EXPECT_EQ(starts(), (std::vector<std::string>{"waiting.Start"}));

    // Added to the newer object first and the older one second, so the order of additions and the
    // order of objects give different results.
    newer->AddComponent<Recorder>([](Recorder& r) { r.id = "second on newer"; });
    older->AddComponent<Recorder>([](Recorder& r) { r.id = "second on older"; });
    g_calls.clear();
    rt.Frame(0.01f);
    EXPECT_EQ(starts(), (std::vector<std::string>{"second on older.Start", "second on newer.Start"}))
        << "in the order of the objects, not of the additions";
}

TEST_F(LifecycleTest, TimeScaleZeroStopsGameTimeAndFixedSteps) {
    GameObject::Create("a")->AddComponent<Recorder>();
    rt.Frame(0.02f);
    Time::timeScale = 0;
    g_calls.clear();
    rt.Frame(0.1f);
    EXPECT_EQ(Time::deltaTime, 0.0f);
    // Game time stays at the 0.02 s of the first frame, while unscaled time adds the 0.1 s and
    // reaches 0.12.
    EXPECT_NEAR(Time::time, 0.02, 1e-9);
    EXPECT_NEAR(Time::unscaledTime, 0.12, 1e-6);
    // Update and LateUpdate still run with time stopped, only with a delta of zero. The 0.1 s
    // frame would otherwise hold five fixed steps.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsAccrueAcrossFrames) {
    GameObject::Create("a")->AddComponent<Recorder>();
    // Its 0.01 s is too short for a fixed step but is carried over. Without it the next frame's
    // 0.05 s would give only two steps.
    rt.Frame(0.01f);  // starts the component
    g_calls.clear();
    rt.Frame(0.05f);  // 0.06 accrued: three steps of 0.02
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.FixedUpdate"), 3);
    EXPECT_EQ(rt.fixedStepCount(), 3);
}

}  // namespace
