/*
 * Drives the game one frame at a time and owns its objects, routines, delayed calls, systems and
 * scenes. Frame advances the clock, then runs fixed steps, starts, updates, routines and
 * rendering, and leaves saving, destruction and scene loading to the end, when no walk over the
 * objects is under way. Requests made during a frame therefore only set flags or join queues.
 * Walks use lists of object indices cached against SceneVersion, so a change to the set of objects
 * or to their active state must bump it. Exceptions from components, hooks and systems are logged
 * so that one failure does not end the frame.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Contain.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneVersion.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace engine {
namespace {
// Live runtimes, newest last; the newest is the current one, whatever order they end in.
std::vector<Runtime*>& LiveRuntimes() {
    static std::vector<Runtime*> live;
    return live;
}

std::unique_ptr<Runtime>& FallbackRuntime() {
    static std::unique_ptr<Runtime> fallback;
    return fallback;
}
}  // namespace

// The clock and the quit flag are static, so a new runtime resets them for any older one that is
// still alive.
Runtime::Runtime() {
    LiveRuntimes().push_back(this);
    SceneVersion::Bump();
    Time::Reset();
    Application::ResetQuit();
}

// Objects go while this runtime is still listed, so OnDestroy code that asks for the current
// runtime can find it.
Runtime::~Runtime() {
    DestroyAllNow();
    std::erase(LiveRuntimes(), this);
    SceneVersion::Bump();
}

Runtime& Runtime::current() {
    // The list is made before the fallback, so it is still there when the fallback ends at exit.
    auto& live = LiveRuntimes();
    // The constructor adds the new runtime to the list, so back() is valid straight afterwards.
    if (live.empty()) FallbackRuntime() = std::make_unique<Runtime>();
    return *live.back();
}

// Lets a caller ask without creating the fallback, as current() would.
bool Runtime::exists() { return !LiveRuntimes().empty(); }

// ---- the frame -----------------------------------------------------------------------------

void Runtime::Frame(float unscaledDt) {
    if (shutDown_) return;
    // While this is set, LoadScene and RequestSave only record the request.
    inFrame_ = true;
    ++Time::frameCount;
    Time::unscaledDeltaTime = unscaledDt;
    Time::unscaledTime += unscaledDt;
    // The cap comes before the scale, and unscaled time ignores both: with a maximum of 0.1 and a
    // scale of 2, a 0.5 s frame moves game time by 0.2 s and unscaled time by 0.5 s.
    Time::deltaTime = std::min(unscaledDt, Time::maximumDeltaTime) * Time::timeScale;
    Time::time += Time::deltaTime;

    // 1. platform events and host callbacks
    ForEachSystem("BeginFrame", [](EngineSystem& s) { s.BeginFrame(); });
    // 2. fixed steps with physics
    FixedSteps();
    // 3. start, update, delayed calls, routines
    StartPhase();
    phase_ = Phase::Update;
    ForEachLiveComponent(Component::kUpdate, "Update", [](Component* c) { c->Update(); });
    RunDelayedCalls();
    ForEachSystem("BeforeRoutines", [](EngineSystem& s) { s.BeforeRoutines(); });
    ResumeRoutines(Phase::Update);
    // 4. late update, then the 3D view and the interface
    ForEachLiveComponent(Component::kLateUpdate, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    ForEachSystem("Render", [](EngineSystem& s) { s.Render(); });
    // 5. end of frame: routines, destruction, a pending scene load
    phase_ = Phase::EndOfFrame;
    ResumeRoutines(Phase::EndOfFrame);
    ForEachSystem("EndFrame", [](EngineSystem& s) { s.EndFrame(); });
    playSinceSave_ += unscaledDt;
    if (autosaveInterval > 0 && playSinceSave_ >= autosaveInterval) RequestSave("autosave");
    // Saving precedes destruction and scene loading, so components on objects about to go still
    // get OnSave.
    if (savePending_) Save(saveReason_);
    DestroyPending();
    // Ended routines leave the list here and not when they stop, so the loops that walk it by
    // index never see entries shift.
    std::erase_if(routines_, [](const auto& st) { return st->done || st->stopped; });
    if (scenePending_) FinishSceneLoad();
    phase_ = Phase::Idle;
    inFrame_ = false;
}

void Runtime::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames && !Application::quitRequested(); ++i) Frame(dt);
}

void Runtime::FixedSteps() {
    // Time short of a whole step is carried over: with a 0.02 s step, a 0.05 s frame runs two
    // steps and leaves 0.01 s for the next.
    fixedAccumulator_ += Time::deltaTime;
    float frameDelta = Time::deltaTime;
    phase_ = Phase::Fixed;
    Time::inFixedTimeStep = true;
    // A hair of tolerance, so that 0.04 s of float frame time makes two steps, not one.
    const double step = Time::fixedDeltaTime, tolerance = step * 1e-4;
    // A step of zero would never use up the accumulator, hence the first test.
    while (step > 0 && fixedAccumulator_ + tolerance >= step) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        ++fixedSteps_;
        Time::fixedTime += Time::fixedDeltaTime;
        // Code that reads deltaTime inside a step sees the step's length; the frame's own value is
        // put back after the loop.
        Time::deltaTime = Time::fixedDeltaTime;
        ForEachLiveComponent(Component::kFixedUpdate, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        ForEachSystem("PhysicsStep", [](EngineSystem& s) { s.PhysicsStep(Time::fixedDeltaTime); });
        ResumeRoutines(Phase::Fixed);
    }
    Time::inFixedTimeStep = false;
    Time::deltaTime = frameDelta;
}

void Runtime::StartPhase() {
    // Start runs once, before a component's first update; components added now wait a frame.
    // Nothing is freed before the frame's end, so plain pointers outlast every call.
    auto pending = [](const GameObject& obj) { return obj.startPending_; };
    // The checks are repeated on each visit because an earlier Start may have changed this object,
    // and because VisitListed may hand over objects that were not listed.
    VisitListed(Listed(toStart_, pending), objects_.size(), [](GameObject* obj) {
        if (!obj->startPending_ || obj->destroyRequested_ || !obj->activeInHierarchy()) return;
        // The count is taken once, so components that a Start adds to this object are left for a
        // later frame.
        for (size_t j = 0, m = obj->components_.size(); j < m; ++j) {
            Component* c = obj->components_[j].get();
            if (c->started_ || !c->awoken_ || !c->enabled_ || c->destroyRequested_) continue;
            // Set before the call, so a Start that throws is not run again.
            c->started_ = true;
            Contained(*c, "Start", [c] { c->Start(); });
        }
        // A disabled component keeps its object pending, so that it can start once it is enabled.
        obj->startPending_ = std::any_of(obj->components_.begin(), obj->components_.end(),
                                         [](const auto& c) { return !c->started_ && !c->destroyRequested_; });
    });
    // While the scene stands, the objects that started everything need not be looked at again.
    if (toStart_.version == SceneVersion::now())
        std::erase_if(toStart_.indices, [this, pending](size_t i) { return !pending(*objects_[i]); });
}

template <class Test>
const std::vector<size_t>& Runtime::Listed(ObjectList& list, Test&& test) {
    // A list is rebuilt only when the version has moved, so any change that affects the test must
    // bump SceneVersion or walks go on with the old indices.
    if (list.version == SceneVersion::now()) return list.indices;
    list.indices.clear();
    // Switching an object on or off moves the version too, so the lists hold active objects only.
    for (size_t i = 0; i < objects_.size(); ++i) {
        const GameObject& obj = *objects_[i];
        if (!obj.destroyRequested_ && obj.activeInHierarchy() && test(obj)) list.indices.push_back(i);
    }
    list.version = SceneVersion::now();
    return list.indices;
}

template <class F>
void Runtime::VisitListed(const std::vector<size_t>& listed, size_t end, F&& visit) {
    // Visits the listed objects, but drops the list as soon as a visit changes the scene and tries
    // every later object below end instead. With a list of 2, 5, 9 and an end of 12, a change
    // during the visit to 5 leads on to 6 through 11. The visitor must therefore make its own
    // checks, and objects added past end are not reached.
    const uint64_t version = SceneVersion::now();
    for (size_t k = 0; k < listed.size(); ++k) {
        visit(objects_[listed[k]].get());
        if (SceneVersion::now() == version) continue;
        for (size_t i = listed[k] + 1; i < std::min(end, objects_.size()); ++i) visit(objects_[i].get());
        return;
    }
}

template <class F>
void Runtime::ForEachSystem(const char* hook, F&& f) {
    // Systems run in the order they were added. The size is read again each time, so one added by
    // a hook is reached in the same pass.
    for (size_t i = 0; i < systems_.size(); ++i) {
        EngineSystem& s = *systems_[i];
        try {
            f(s);
        } catch (...) {
            LogContained("The engine system " + TypeNameOf(typeid(s)), hook);
        }
    }
}

template <class F>
void Runtime::ForEachAwokenComponent(const char* hook, F&& f) {
    // Activity and enabling are ignored here, so disabled components and those on inactive objects
    // also get OnSave and OnApplicationQuit. Copies of the object pointer and the component list
    // keep the walk valid if a hook adds or removes something.
    for (size_t i = 0; i < objects_.size(); ++i) {
        auto obj = objects_[i];
        for (auto& c : std::vector<std::shared_ptr<Component>>(obj->components_))
            if (c->awoken_ && !c->destroyRequested_) Contained(*c, hook, [&] { f(c.get()); });
    }
}

template <class F>
void Runtime::ForEachLiveComponent(uint8_t hook, const char* name, F&& f) {
    // Objects and components added during the walk are skipped until they start. Nothing is
    // freed before the frame's end, so plain pointers outlast every call.
    auto hooked = [hook](const GameObject& obj) { return (obj.hooks_ & hook) != 0; };
    // A hook is a single bit whose position picks its cached list: 4 is binary 100, so it uses
    // list 2.
    VisitListed(Listed(hooked_[std::countr_zero(hook)], hooked), objects_.size(), [&](GameObject* obj) {
        if (!(obj->hooks_ & hook) || obj->destroyRequested_ || !obj->activeInHierarchy()) return;
        for (size_t j = 0; j < obj->components_.size(); ++j) {
            Component* c = obj->components_[j].get();
            if (!(c->hooks_ & hook) || !c->started_ || !c->enabled_ || c->destroyRequested_) continue;
            Contained(*c, name, [&] { f(c); });
            // The call may have switched its own object off.
            if (!obj->activeInHierarchy()) return;
        }
    });
}

// ---- delayed calls -------------------------------------------------------------------------

void Runtime::AddDelayedCall(Component* owner, const std::string& name, float delay, float rate,
                             std::function<void()> fn) {
    // The owner must not be null. A negative delay counts as zero, and a rate of zero or less
    // makes the call run once.
    delayed_.push_back({owner->weak_from_this(), owner, name, Time::time + std::max(0.0f, delay), rate, std::move(fn)});
}

void Runtime::CancelDelayedCalls(const Component* owner, const std::string* name) {
    // Calls are only marked, because this may run from inside a delayed call, where erasing would
    // shift the entries being walked.
    for (auto& d : delayed_)
        if (d.owner == owner && (!name || d.name == *name)) d.cancelled = true;
}

bool Runtime::HasDelayedCall(const Component* owner, const std::string* name) const {
    // The expiry test matters because a new component may be given the address of a freed one.
    return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) {
        return !d.cancelled && d.owner == owner && !d.alive.expired() && (!name || d.name == *name);
    });
}

void Runtime::RunDelayedCalls() {
    // The count is fixed up front, so a call added during the pass waits for the next one even
    // with no delay. Entries are indexed afresh each time because adding one may move the storage.
    for (size_t i = 0, n = delayed_.size(); i < n; ++i) {
        if (delayed_[i].cancelled || delayed_[i].alive.expired() || delayed_[i].due > Time::time) continue;
        Component* owner = delayed_[i].owner;
        // Like routines, delayed calls go on while the component is disabled, not while its object is off.
        GameObject* obj = owner->gameObject();
        // The call stays queued, so if it fell due while the object was off it runs in the first
        // pass after the object comes back on.
        if (owner->destroyRequested_ || obj->destroyRequested_ || !obj->activeInHierarchy()) continue;
        auto fn = delayed_[i].fn;  // the call may add more delayed calls
        if (delayed_[i].rate > 0) {
            // Counting from the due time avoids drift: a call due at 1.0 with a rate of 0.5 that
            // runs at 1.02 is next due at 1.5. One that has fallen behind catches up by one call
            // per frame.
            delayed_[i].due += delayed_[i].rate;
        } else {
            // Marked before the call runs, so HasDelayedCall no longer counts it and the function
            // may schedule itself again.
            delayed_[i].cancelled = true;
        }
        try {
            fn();
        } catch (...) {
            LogContained(owner, "the delayed call \"" + delayed_[i].name + "\"");
        }
    }
    std::erase_if(delayed_, [](const DelayedCall& d) { return d.cancelled || d.alive.expired(); });
}

// ---- routines ------------------------------------------------------------------------------

RoutineHandle Runtime::StartRoutine(Component* owner, Routine routine) {
    auto st = std::make_shared<RoutineState>();
    // The coroutine frame now belongs to the shared state; Resume, StopRoutine or DestroyAllNow
    // destroys it.
    st->handle = routine.release();
    if (!st->handle) {
        st->done = true;
        return RoutineHandle(st);
    }
    st->owner = owner;
    st->handle.promise().state = st.get();
    // A refused routine comes back as already done, so a parent awaiting it carries on at once. A
    // routine without an owner skips this check.
    if (owner && !owner->gameObject()->activeInHierarchy()) {
        Debug::LogError("A routine cannot start on an inactive object: " + owner->name());
        st->handle.destroy();
        st->done = true;
        return RoutineHandle(st);
    }
    // Listed before its first step, so StopAllRoutines called from within that step finds it.
    routines_.push_back(st);
    Resume(st);
    return RoutineHandle(st);
}

void Runtime::Resume(const std::shared_ptr<RoutineState>& st) {
    // Tells StopRoutine that this frame is executing and must not be destroyed under its own feet.
    st->running = true;
    st->handle.resume();
    st->running = false;
    // A routine that threw also counts as done: its exception was handled in the promise, and it
    // then reached its final suspend point. That point always suspends, so the frame has to be
    // destroyed by hand.
    if (st->handle.done()) st->done = true;
    if (st->done || st->stopped) {
        st->handle.destroy();
        st->handle = nullptr;
    }
}

void Runtime::StopRoutine(const RoutineHandle& handle) {
    auto& st = handle.state();
    if (!st || st->done || st->stopped) return;
    st->stopped = true;
    if (!st->running && st->handle) {  // a running one is destroyed when its step returns
        st->handle.destroy();
        st->handle = nullptr;
    }
}

void Runtime::StopAllRoutines(Component* owner) {
    // Destroying a coroutine frame runs the destructors of its locals, which may start more
    // routines, so the loop goes by index and holds its own reference.
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto st = routines_[i];
        if (st->owner == owner) StopRoutine(RoutineHandle(st));
    }
}

bool Runtime::IsDue(const RoutineWait& w, Phase phase) const {
    using K = RoutineWait::Kind;
    // The frame gate comes first, so a condition is not called before its earliest frame.
    if (Time::frameCount < w.eligibleFrame) return false;
    switch (w.kind) {
        case K::FixedStep: return phase == Phase::Fixed && fixedSteps_ > w.fixedStep;
        case K::EndOfFrame: return phase == Phase::EndOfFrame;
        case K::Frame: return phase == Phase::Update;
        case K::GameTime: return phase == Phase::Update && Time::time >= w.until;
        case K::RealTime: return phase == Phase::Update && Time::unscaledTime >= w.until;
        // An empty condition is never due.
        case K::Condition: return phase == Phase::Update && w.ready && w.ready();
        case K::None: return phase == Phase::Update;
    }
    return false;
}

void Runtime::ResumeRoutines(Phase phase) {
    Phase saved = phase_;
    phase_ = phase;
    // Each routine is looked at once per pass, and those started during the pass have already run
    // their first step. A routine that waits for the end of frame again while in that phase
    // therefore resumes in the next frame.
    for (size_t i = 0, n = routines_.size(); i < n; ++i) {
        auto st = routines_[i];
        if (st->done || st->stopped || st->running || !st->handle) continue;
        bool due = false;
        try {
            // Calls the user's condition, which may throw; due then stays false and the stopped
            // routine is not resumed.
            due = IsDue(st->handle.promise().wait, phase);
        } catch (...) {  // a wait's condition threw: the routine ends, as when its step throws
            LogContained(st->owner, "a routine's wait condition");
            StopRoutine(RoutineHandle(st));
        }
        if (due) Resume(st);
    }
    phase_ = saved;
}

// ---- objects and destruction ---------------------------------------------------------------

GameObject* Runtime::CreateObject(const std::string& name) {
    auto obj = std::make_shared<GameObject>(name);
    objects_.push_back(obj);
    SceneVersion::Bump();
    // The caller gets a borrowed pointer, while the list keeps the object alive until it is
    // destroyed.
    return obj.get();
}

void Runtime::QueueAwake(Component* c) { awakeQueue_.emplace_back(c->weak_from_this(), c); }

// Scopes nest by depth, and only the end of the outermost one awakens the queue, so objects can be
// fully assembled before any Awake runs.
Runtime::AwakeScope::AwakeScope() { ++Runtime::current().awakeDepth_; }

Runtime::AwakeScope::~AwakeScope() {
    Runtime& rt = Runtime::current();
    if (--rt.awakeDepth_ > 0) return;
    // Components queued during the scope awake in the order they were added.
    for (size_t i = 0; i < rt.awakeQueue_.size(); ++i) {
        // A copy, because an Awake may queue more components and move the storage. Those are
        // picked up by this same loop.
        auto [alive, c] = rt.awakeQueue_[i];
        if (alive.expired() || c->destroyRequested_ || !c->gameObject()->activeInHierarchy()) continue;
        c->AwakeAndEnable();
    }
    rt.awakeQueue_.clear();
}

// With a positive delay the object lives on normally until game time reaches the deadline.
// Otherwise it is marked at once, so that the update walks skip it, and is freed by
// DestroyPending.
void Runtime::RequestDestroy(GameObject* obj, float delay) {
    pendingDestroy_.push_back({obj->weak_from_this(), obj, nullptr, Time::time + delay});
    if (delay > 0) return;
    obj->destroyRequested_ = true;
    SceneVersion::Bump();
}

void Runtime::RequestDestroy(Component* c, float delay) {
    pendingDestroy_.push_back({c->weak_from_this(), nullptr, c, Time::time + delay});
    if (delay > 0) return;
    c->destroyRequested_ = true;
    SceneVersion::Bump();
}

void Runtime::DestroyPending() {
    // Destroying may request more destruction (OnDestroy of a parent's components).
    for (int guard = 0; guard < 64; ++guard) {
        // The due requests are split off before anything is destroyed, so requests made by
        // OnDestroy join the live queue and are handled in the next round. After 64 rounds the
        // rest wait for the next frame.
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : pendingDestroy_) (p.due <= Time::time ? due : later).push_back(p);
        pendingDestroy_ = std::move(later);
        if (due.empty()) return;
        for (auto& p : due) {
            // A repeated request, or one for a child that went with its parent, finds its target
            // already gone.
            if (p.alive.expired()) continue;
            if (p.obj) {
                DestroyObjectNow(p.obj);
            } else {
                DestroyComponentNow(p.comp);
            }
        }
    }
}

// Stops a component's activity without freeing it. A second call does no harm: its routines and
// delayed calls are already ended, and the cleared flag keeps OnDisable from running twice.
void Runtime::RetireComponent(Component* c) {
    c->destroyRequested_ = true;
    SceneVersion::Bump();
    StopAllRoutines(c);
    CancelDelayedCalls(c, nullptr);
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        Contained(*c, "OnDisable", [c] { c->OnDisable(); });
    }
}

void Runtime::DestroyComponentNow(Component* c) {
    RetireComponent(c);
    if (c->awoken_) Contained(*c, "OnDestroy", [c] { c->OnDestroy(); });
    // Read before the erase, which may free the component.
    GameObject* owner = c->gameObject();
    std::erase_if(owner->components_, [c](const auto& p) { return p.get() == c; });
    SceneVersion::Bump();
}

void Runtime::DestroyObjectNow(GameObject* obj) {
    // Keeps the object alive to the end of this method, after the list has let go of it.
    auto keep = std::static_pointer_cast<GameObject>(obj->shared_from_this());
    obj->destroyRequested_ = true;
    SceneVersion::Bump();
    // Children go first, deepest first, so a parent sees its children already gone.
    for (Transform* child : std::vector<Transform*>(obj->transform()->children()))
        DestroyObjectNow(child->gameObject());
    // All components are disabled before the first OnDestroy, and the list is emptied only later,
    // so an OnDestroy can still reach its siblings.
    for (auto& c : std::vector<std::shared_ptr<Component>>(obj->components_)) RetireComponent(c.get());
    for (auto& c : std::vector<std::shared_ptr<Component>>(obj->components_))
        if (c->awoken_) Contained(*c, "OnDestroy", [&c] { c->OnDestroy(); });
    // Detaching takes the object out of its parent's list of children, which is why the loop over
    // children above works on a copy.
    obj->transform()->SetParent(nullptr, false);
    std::erase_if(objects_, [obj](const auto& p) { return p.get() == obj; });
    obj->components_.clear();
    SceneVersion::Bump();
}

void Runtime::DestroyAllNow() {
    // The size is checked again after each tree, so objects created by an OnDestroy are destroyed
    // too.
    while (!objects_.empty()) {
        Transform* root = objects_.back()->transform()->root();
        DestroyObjectNow(root->gameObject());
    }
    pendingDestroy_.clear();
    delayed_.clear();
    for (auto& st : routines_)
        if (st->handle) {
            st->handle.destroy();
            st->handle = nullptr;
            // Marked as stopped, so handles still held elsewhere report the routine as done.
            st->stopped = true;
        }
    routines_.clear();
}

// ---- systems, scenes and quit --------------------------------------------------------------

void Runtime::AddSystem(std::shared_ptr<EngineSystem> system) { systems_.push_back(std::move(system)); }

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

void Runtime::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    // A later request in the same frame replaces this one, while an unregistered name leaves a
    // pending request as it was.
    pendingScene_ = name;
    scenePending_ = true;
    if (!inFrame_) FinishSceneLoad();
}

void Runtime::LoadSceneNow(const std::string& name) {
    if (inFrame_) {
        Debug::LogError("LoadSceneNow cannot run inside a frame; use LoadScene, which loads at the frame's end");
        return;
    }
    LoadScene(name);
}

void Runtime::FinishSceneLoad() {
    // Cleared before the builder runs, so a LoadScene made by the builder during a frame stays
    // pending until the next frame's end. The name is copied because such a call overwrites it. In
    // the loop below, children of a destroyed root have lost their parent and look like roots, so
    // the destroy flag is what skips them.
    scenePending_ = false;
    std::string name = pendingScene_;
    // Roots only: their children go with them.
    for (auto& obj : std::vector<std::shared_ptr<GameObject>>(objects_))
        if (!obj->transform()->parent() && !obj->persistent_ && !obj->destroyRequested_) DestroyObjectNow(obj.get());
    activeScene_ = name;
    {
        // The scope closes before sceneLoaded fires, so unless an outer scope is open, listeners
        // find the new components awake.
        AwakeScope scope;
        Contained("The scene builder '" + name + "'", "LoadScene", scenes_[name]);
    }
    sceneLoaded.Invoke(name);
}

void Runtime::RequestSave(const std::string& reason) {
    // Requests within one frame merge into a single save under the first reason given.
    if (!savePending_) saveReason_ = reason;
    savePending_ = true;
    if (!inFrame_) Save(saveReason_);
}

void Runtime::Save(const std::string& reason) {
    // Cleared before the hooks, so a save requested by OnSave during a frame is kept for the next
    // one.
    savePending_ = false;
    playSinceSave_ = 0;
    Debug::Log("Saving (" + reason + ")");
    ForEachAwokenComponent("OnSave", [](Component* c) { c->OnSave(); });
    for (auto& hook : saveHooks) Contained("A save hook", "Save", hook);
}

void Runtime::Shutdown() {
    if (shutDown_) return;
    // Saving and the quit hooks come first because they need the objects that DestroyAllNow
    // removes. After this, Frame does nothing.
    Save("quit");
    ForEachAwokenComponent("OnApplicationQuit", [](Component* c) { c->OnApplicationQuit(); });
    for (auto& hook : quitHooks) Contained("A quit hook", "Shutdown", hook);
    ForEachSystem("Quit", [](EngineSystem& s) { s.Quit(); });
    DestroyAllNow();
    shutDown_ = true;
}

}  // namespace engine
