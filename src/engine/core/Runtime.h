#pragma once
// The frame loop: one readable Frame() that spells out the update order, plus the
// registry of objects, routines, delayed calls, destruction and scene loads.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Component;

// An engine module that takes part in the frame (input, physics, HTTP, rendering).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}             // platform events into the input state
    virtual void PhysicsStep(float dt) {}    // after the behaviours' fixed updates
    virtual void BeforeRoutines() {}         // e.g. completing HTTP transfers
    virtual void Render() {}                 // after late update
    virtual void EndFrame() {}
    virtual void Quit() {}                   // at application quit, before objects go
};

using SceneBuilder = std::function<void()>;

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The live runtime; one is made on first use when none exists.
    static Runtime& current();
    static bool exists();

    // One whole frame of `unscaledDt` real seconds.
    void Frame(float unscaledDt);
    // Frames until `frames` have run or the application asked to quit.
    void RunFrames(int frames, float dt);
    // Quit hooks, systems' quit, then every object is destroyed.
    void Shutdown();
    bool isShutDown() const { return shutDown_; }

    void AddSystem(std::shared_ptr<EngineSystem> system);
    template <class S>
    S* GetSystem() const {
        for (auto& s : systems_)
            if (auto* p = dynamic_cast<S*>(s.get())) return p;
        return nullptr;
    }

    // Scenes are built in code by registered builders and loaded at the end of the frame.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return scenes_.count(name) > 0; }
    std::vector<std::string> SceneNames() const {
        std::vector<std::string> names;
        for (const auto& entry : scenes_) names.push_back(entry.first);
        return names;
    }
    void LoadScene(const std::string& name);
    // Loads at once; only outside a frame (start-up, tests).
    void LoadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    Event<const std::string&> sceneLoaded;

    // Called at quit, after every component's OnApplicationQuit.
    std::vector<std::function<void()>> quitHooks;

    // A save point: every awoken component's OnSave, then the save hooks (the program commits
    // its store there). One comes every `autosaveInterval` seconds of play (0: never), one at
    // the end of a frame in which RequestSave was called, and one at quit.
    void Save(const std::string& reason);
    void RequestSave(const std::string& reason);
    std::vector<std::function<void()>> saveHooks;
    double autosaveInterval = 0;

    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    GameObject* CreateObject(const std::string& name);

    // Used by components and objects.
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines(Component* owner);
    void AddDelayedCall(Component* owner, const std::string& name, float delay, float rate,
                        std::function<void()> fn);
    void CancelDelayedCalls(const Component* owner, const std::string* name);
    bool HasDelayedCall(const Component* owner, const std::string* name) const;
    void RequestDestroy(GameObject* obj, float delay);
    void RequestDestroy(Component* c, float delay);
    void DestroyAllNow();
    bool inFrame() const { return inFrame_; }
    int64_t fixedStepCount() const { return fixedSteps_; }

    // Awake and OnEnable of components added while a scope lives wait for its end,
    // so that a builder can wire objects together first.
    class AwakeScope {
    public:
        AwakeScope();
        ~AwakeScope();
        AwakeScope(const AwakeScope&) = delete;
        AwakeScope& operator=(const AwakeScope&) = delete;
    };
    bool deferringAwake() const { return awakeDepth_ > 0; }
    void QueueAwake(Component* c);

private:
    enum class Phase { Idle, Fixed, Update, EndOfFrame };
    struct DelayedCall {
        std::weak_ptr<const Object> alive;
        Component* owner;
        std::string name;
        double due;
        float rate;  // < 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct PendingDestroy {
        std::weak_ptr<const Object> alive;
        GameObject* obj;
        Component* comp;
        double due;
    };

    void FixedSteps();
    void StartPhase();
    // Each call is contained: one that throws is logged and the walk goes on.
    template <class F>
    void ForEachSystem(const char* hook, F&& f);
    // Only the components whose class defines the hook, one of Component::FrameHook.
    template <class F>
    void ForEachLiveComponent(uint8_t hook, const char* name, F&& f);
    // Indices in objects_, in order, of the active objects that meet a test; made again when the
    // scene version moved: the objects with each frame hook, and those with components still to start.
    struct ObjectList {
        uint64_t version = 0;
        std::vector<size_t> indices;
    };
    template <class Test>
    const std::vector<size_t>& Listed(ObjectList& list, Test&& test);
    // Visits the objects at the `listed` indices in order, until a visit changes the scene; from
    // there on every object before `end` is visited, as the list may miss what changed.
    template <class F>
    void VisitListed(const std::vector<size_t>& listed, size_t end, F&& visit);
    // Every awoken component not going, active or not.
    template <class F>
    void ForEachAwokenComponent(const char* hook, F&& f);
    void RunDelayedCalls();
    void ResumeRoutines(Phase phase);
    void Resume(const std::shared_ptr<RoutineState>& st);
    bool IsDue(const RoutineWait& w, Phase phase) const;
    void DestroyPending();
    void DestroyObjectNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    // Marks it as going, stops its routines and delayed calls, and disables it.
    void RetireComponent(Component* c);
    void FinishSceneLoad();

    std::vector<std::shared_ptr<GameObject>> objects_;
    // The objects with each frame hook, and those with components still to start.
    ObjectList hooked_[3];
    ObjectList toStart_;
    std::vector<std::shared_ptr<EngineSystem>> systems_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<DelayedCall> delayed_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<std::pair<std::weak_ptr<const Object>, Component*>> awakeQueue_;
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    bool scenePending_ = false;
    bool savePending_ = false;
    std::string saveReason_;
    double playSinceSave_ = 0;
    double fixedAccumulator_ = 0;
    int64_t fixedSteps_ = 0;
    int awakeDepth_ = 0;
    Phase phase_ = Phase::Idle;
    bool inFrame_ = false;
    bool shutDown_ = false;
};

}  // namespace engine
