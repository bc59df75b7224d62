#pragma once
#include "common/TypeName.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

// Base of a manager that must exist whenever it is asked for: Instance finds one in the loaded
// scenes or creates one, and Setup runs exactly once on whichever object becomes the registered
// instance. A destroyed instance counts as absent. The registration belongs to the running engine,
// so a new engine never sees the manager of the one before.
template <class T>
class Singleton : public engine::Component {
public:
    static T& Instance() {
        if (T* live = Slot().get()) return *live;
        if (T* found = engine::FindObjectOfType<T>()) {
            Register(*found);
            return *found;
        }
        engine::GameObject& go = engine::GameObject::Create("[" + FullTypeName<T>() + "]");
        T& created = go.AddComponent<T>();
        // While a scene or prefab is being built the creation hook waits; register now anyway.
        if (!Slot()) Register(created);
        return created;
    }

    static bool IsExist() {
        if (!engine::Engine::HasCurrent()) return false;
        const Registered* registered = engine::Engine::Current().FindState<Registered>();
        return registered && registered->instance;
    }

protected:
    virtual void Setup() = 0;

    // The creation hook; managers build their state in Setup instead.
    void Awake() final {
        if (!Slot()) Register(static_cast<T&>(*this));
    }

private:
    struct Registered {
        engine::Ref<T> instance;
    };

    static void Register(T& instance) {
        Slot().Reset(&instance);
        static_cast<Singleton&>(instance).Setup();
    }
    static engine::Ref<T>& Slot() { return engine::Engine::Current().State<Registered>().instance; }
};
