#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace engine {

class BodySync;
class BulletScene;
class Collider;
class Component;

// Internal to the physics world: which triggers touch what after each step, and the
// OnTriggerEnter/OnTriggerExit calls for pairs that began or ended since the step before.
class TriggerTracker {
public:
    explicit TriggerTracker(BulletScene& bt);
    TriggerTracker(const TriggerTracker&) = delete;
    TriggerTracker& operator=(const TriggerTracker&) = delete;

    void FindPairs(const BodySync& bodies);
    void DispatchEvents();

private:
    struct TriggerPair {
        std::uint64_t first;  // the smaller instance id
        std::uint64_t second;
        Ref<Collider> a;
        Ref<Collider> b;
    };
    struct TriggerEvent {
        Ref<Collider> a;
        Ref<Collider> b;
        bool enter;
    };

    static bool PairAllowed(const Collider& a, const Collider& b);
    static bool Dozing(const Collider& c);
    static Collider* StaticTriggerOf(const btCollisionObject* o);
    bool Touching(const btCollisionObject& trigger, const btCollisionShape& shape,
                  const btCollisionObject& owner, const btTransform& pose);
    void AddPair(Collider& a, Collider& b);
    void Dispatch(Collider& self, Collider& other, bool enter);

    BulletScene& _bt;
    std::vector<TriggerPair> _overlaps;  // as of the last step, sorted by ids
    std::vector<TriggerPair> _nextOverlaps;
    std::vector<TriggerEvent> _events;
    std::vector<Ref<Component>> _recipients;
    std::vector<const btCollisionObject*> _candidates;
};

}  // namespace engine
