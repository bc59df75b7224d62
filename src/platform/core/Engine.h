#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace engine {

class ActivityFocus;
class EngineSystem;
struct SceneManagerState;

// The frame loop and the owner of everything a frame touches. One engine is current at a time;
// the static faces (Time, SceneManager, Input, Find*) act on it.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // One frame: input, fixed steps, Start, Update, routines, animation, LateUpdate, rendering,
    // end-of-frame routines, then destruction of what was destroyed (docs/engine.md).
    void Tick(float unscaledDeltaTime);

    TimeState& time() { return _time; }
    RoutineScheduler& routines() { return _routines; }
    Input& input() { return _input; }
    SceneManagerState& scenes() { return *_scenes; }
    Clock& clock() { return *_clock; }
    // Not owned; null restores the system clock.
    void SetClock(Clock* clock);
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // A stall never fast-forwards physics by more than this many fixed steps in one frame.
    int maxFixedStepsPerFrame = 5;

    // Objects created between BeginBuild and the matching EndBuild get Awake/OnEnable together
    // at EndBuild, so a factory can set fields first (prefabs and scene builders use this).
    void BeginBuild();
    void EndBuild();

    void Destroy(GameObject& go);
    void Destroy(Component& c);
    void DestroyImmediate(GameObject& go);
    void DestroyImmediate(Component& c);

    // State that lives exactly as long as this engine (shader globals, fonts, manager slots, the
    // store): made on first use, destroyed with the engine in reverse order of making, so a new
    // engine always starts clean.
    template <class T>
    T& State() {
        const std::size_t index = StateIndex<T>();
        if (index >= _state.size()) _state.resize(index + 1);
        if (!_state[index]) {
            _state[index] = std::make_unique<StateOf<T>>();
            _stateOrder.push_back(index);
        }
        return static_cast<StateOf<T>&>(*_state[index]).value;
    }
    // Null when this engine has not made a T yet.
    template <class T>
    T* FindState() {
        const std::size_t index = StateIndex<T>();
        if (index >= _state.size() || !_state[index]) return nullptr;
        return &static_cast<StateOf<T>&>(*_state[index]).value;
    }

    // Every live component in scene load order, then creation order.
    void ForEachComponent(const std::function<bool(Component&)>& visit, bool includeInactive);

    // Grows whenever the pose of a watched Transform changes (Transform::Watch): one who keeps
    // copies of many poses sees in one look that none of them changed.
    std::uint64_t watchedPoseChanges() const { return _watchedPoseChanges; }

private:
    // The hooks the engine's own pieces report to; nothing else may call them.
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend struct SceneManagerState;
    GameObject& CreateObject(std::string name);
    void Attach(Component& c);
    void OnActiveSelfChanged(GameObject& go);
    void OnParentChanged(GameObject& go);
    void OnEnabledChanged(Component& c);
    void DestroySceneObjects(SceneData& scene);
    void Sweep();

    struct StateBox {
        virtual ~StateBox() = default;
    };
    template <class T>
    struct StateOf final : StateBox {
        T value{};
    };
    static std::size_t NextStateIndex();
    // One small number per type for the whole process; the values themselves live in each engine.
    template <class T>
    static std::size_t StateIndex() {
        static const std::size_t index = NextStateIndex();
        return index;
    }
    void DestroyState();

    void Propagate(GameObject& go);
    void Activate(Component& c);
    void Deactivate(Component& c);
    void DestroyNow(GameObject& go);
    void DestroyNow(Component& c);
    void RunStarts();
    void RunFixedSteps();
    void RunPhase(int list);
    void Unregister(Component& c);
    void UpdateRest();
    double CheckRest(Component& c, const ActivityFocus& focus, double travelled);
    void Rest(Component& c);
    void Wake(Component& c);
    void WakeFromRest(Component& c);
    double FrameStartTime() const;
    void RejoinWoken();
    void FlushDestroyQueue();
    template <class F>
    void Call(Component& c, const char* hook, F&& f);

    TimeState _time;
    RoutineScheduler _routines;
    Input _input;
    std::unique_ptr<SceneManagerState> _scenes;
    SystemClock _systemClock;
    Clock* _clock = &_systemClock;
    std::vector<EngineSystem*> _systems;

    // Per phase (Update, LateUpdate, FixedUpdate) the components whose type overrides its hook,
    // in creation order; null where destroyed.
    std::vector<Component*> _phaseLists[3];
    std::uint64_t _nextAttachOrder = 0;
    // Every component that may rest, each with the focus travel at which it is next looked at: as
    // long as the focus has not travelled that far, nothing can have crossed its radius.
    struct RestCheck {
        double due;
        Ref<Component> component;
    };
    std::vector<RestCheck> _restChecks;  // a heap, soonest first
    std::vector<Ref<Component>> _woken;  // to go back into the phase lists
    bool _restHoles = false;             // slots left null by components gone to rest
    bool _restFocusActive = false;
    float _restRadius = 0.f;
    std::vector<Ref<Component>> _startQueue;
    std::vector<Ref<Component>> _pending;
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    int _buildDepth = 0;
    int _hookDepth = 0;
    std::uint64_t _watchedPoseChanges = 0;
    bool _needsSweep = false;
    bool _inTick = false;
    double _fixedAccumulator = 0;
    Engine* _previous = nullptr;
    std::vector<std::unique_ptr<StateBox>> _state;  // by StateIndex
    std::vector<std::size_t> _stateOrder;           // in order of making
};

void Destroy(GameObject& go);
void Destroy(Component& c);
void DestroyImmediate(GameObject& go);
void DestroyImmediate(Component& c);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    Engine::Current().ForEachComponent(
        [&](Component& c) {
            found = dynamic_cast<T*>(&c);
            return found == nullptr;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine::Current().ForEachComponent(
        [&](Component& c) {
            if (T* t = dynamic_cast<T*>(&c)) out.push_back(t);
            return true;
        },
        includeInactive);
    return out;
}

// RAII form of BeginBuild/EndBuild.
class BuildScope {
public:
    BuildScope() { Engine::Current().BeginBuild(); }
    ~BuildScope() { Engine::Current().EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine
