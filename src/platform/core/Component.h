#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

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

private:
    friend class GameObject;
    friend class Engine;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyRequested = false;
    std::size_t _registryIndex = static_cast<std::size_t>(-1);
};

}  // namespace engine
