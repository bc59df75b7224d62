#pragma once
#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

// Base of a manager placed in a level scene: Instance only finds it, and may yield nothing.
//
// Managers are asked for many times a frame, often while absent (between levels), so each engine
// keeps a list of the live ones instead of searching the scenes: one joins when it wakes or is
// enabled again and leaves when it is disabled or destroyed; the earliest still in the list is the
// instance. A manager made in a scene that is still being built is found too, before its Awake, as
// long as it is active and enabled: the builder's other pieces look for it while they are set up.
template <class T>
class SceneSingleton : public engine::Component {
public:
    static T* Instance() {
        if (!engine::Engine::HasCurrent()) return nullptr;
        Registry* registry = engine::Engine::Current().FindState<Registry>();
        if (!registry) return nullptr;
        auto& live = registry->live;
        // One destroyed without ever being enabled never reached OnDisable: only its Ref tells.
        while (!live.empty() && !live.front()) live.erase(live.begin());
        if (!live.empty()) return static_cast<T*>(live.front().get());
        for (const auto& waiting : registry->waiting) {
            SceneSingleton* candidate = waiting.get();
            if (candidate && !candidate->awoken() && candidate->isActiveAndEnabled()) {
                candidate->Join();
                return static_cast<T*>(candidate);
            }
        }
        return nullptr;
    }

protected:
    SceneSingleton() { engine::Engine::Current().State<Registry>().waiting.emplace_back(this); }

    // Subclasses that override these call them first.
    void Awake() override { Join(); }
    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }

private:
    struct Registry {
        std::vector<engine::Ref<SceneSingleton>> live;     // in order of joining
        std::vector<engine::Ref<SceneSingleton>> waiting;  // made, not yet awake
    };

    void Join() {
        Registry& registry = engine::Engine::Current().State<Registry>();
        std::erase_if(registry.waiting, [this](const auto& r) { return !r || r.get() == this; });
        if (std::find(registry.live.begin(), registry.live.end(), this) == registry.live.end())
            registry.live.emplace_back(this);
    }
    void Leave() {
        if (Registry* registry = engine::Engine::Current().FindState<Registry>())
            std::erase_if(registry->live, [this](const auto& r) { return !r || r.get() == this; });
    }
};
