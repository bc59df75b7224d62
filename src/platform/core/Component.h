#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

// The per-frame hooks, as bits: the engine walks a component in a phase only when its type
// overrides that phase's hook.
enum ComponentPhase : std::uint8_t {
    kPhaseUpdate = 1,
    kPhaseLateUpdate = 2,
    kPhaseFixedUpdate = 4,
    // Not a phase: the type may rest from its phases while far from the activity focus.
    kRestsWhenFar = 8,
};

// Base of every behaviour on a game object. The engine calls the hooks below in a fixed order
// (docs/engine.md): Awake when created on an active object (or when its object first becomes
// active), OnEnable/OnDisable as it becomes active-and-enabled or stops being so, Start once before
// its first Update, then Update, FixedUpdate and LateUpdate, and OnDestroy when it is destroyed.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(const std::string& tag) const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // G only defers the look-up until GameObject is complete.
    template <class T, class G = GameObject>
    T* GetComponent() const {
        return static_cast<const G*>(_gameObject)->template GetComponent<T>();
    }

    // Routines belong to this component: they stop when its object is destroyed or deactivated.
    // The first pass runs at once.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // co_await Run(child()) starts the child on this component and waits until it ends.
    RunAndWait Run(Routine child);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

    // Engine bookkeeping.
    bool awoken() const { return _awoken; }
    bool started() const { return _started; }
    // Resting: skipped by Update, LateUpdate and FixedUpdate while farther from the activity focus
    // than its sleep radius. Only types declaring `static constexpr bool kRestsWhenFar = true` rest,
    // and only while MayRestNow() agrees; they must look the same when they wake as if they had
    // worked all along, which OnWakeFromRest is for. Whether it is far is judged where it stands and
    // looked at again only as the focus travels, so the types that rest are ones that keep still
    // while far (scenery, pickups, their effects).
    bool resting() const { return _resting; }

protected:
    // Asked before the component is put to rest; false keeps it working (asked again later).
    virtual bool MayRestNow() const { return true; }
    // Called as it wakes, before its next hook, with the game time it rested.
    virtual void OnWakeFromRest(float restedSeconds) {}
    // Back to work from the next phase on, for something that starts a change of its own while
    // resting (an effect told to play); OnWakeFromRest then hears only of the time from this call.
    void WakeFromRest();

private:
    friend class GameObject;
    friend class Engine;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyRequested = false;
    std::uint8_t _phases = 0;  // ComponentPhase bits of its type
    bool _resting = false;
    double _restedSince = 0;         // game time it went to rest
    std::uint64_t _attachOrder = 0;  // creation order, which the phase lists keep
    // Where it stands in each phase list it is on.
    std::size_t _phaseIndex[3] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                  static_cast<std::size_t>(-1)};
};

// Which per-frame hooks T overrides, settled when T is compiled: &T::Update names
// Component::Update unless T, or a class between them, overrides it. Comparing the addresses of
// virtual members would be unspecified, and a flag found at run time would cost a look-up per
// attach. An override the engine cannot name (private in T) counts as one.
template <class T>
constexpr std::uint8_t OverriddenPhases() {
    static_assert(std::is_base_of_v<Component, T>);
    std::uint8_t phases = 0;
    if constexpr (!requires { &T::Update; })
        phases |= kPhaseUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        phases |= kPhaseUpdate;
    if constexpr (!requires { &T::LateUpdate; })
        phases |= kPhaseLateUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        phases |= kPhaseLateUpdate;
    if constexpr (!requires { &T::FixedUpdate; })
        phases |= kPhaseFixedUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        phases |= kPhaseFixedUpdate;
    if constexpr (requires { requires T::kRestsWhenFar; })
        if (phases & (kPhaseUpdate | kPhaseLateUpdate | kPhaseFixedUpdate)) phases |= kRestsWhenFar;
    return phases;
}

}  // namespace engine
