#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

// Base of a manager placed in a level scene: Instance only finds it, and may yield nothing.
template <class T>
class SceneSingleton : public engine::Component {
public:
    static T* Instance() {
        if (!Slot()) Slot().Reset(engine::FindObjectOfType<T>());
        return Slot().get();
    }

protected:
    // Subclasses that override this call it first.
    void Awake() override {
        if (!Slot()) Slot().Reset(static_cast<T*>(this));
    }

private:
    static engine::Ref<T>& Slot() {
        static engine::Ref<T> slot;
        return slot;
    }
};
