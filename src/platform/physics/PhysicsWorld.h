#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class BodySync;
class BulletScene;
class CharacterJoint;
class JointSolver;
class PhysicsQueries;
class TriggerTracker;
class Collider;
class Component;
class Rigidbody;

// The one physics world of all loaded scenes, over Bullet. Registered with the engine as a system:
// each fixed step it brings static and kinematic colliders to their Transforms, advances the
// simulation by the step, writes dynamic bodies back into their Transforms and then reports trigger
// overlaps that began or ended. While it steps it is locked: colliders, bodies and joints switched
// on or off by trigger handlers join or leave after the step.
//
// Trigger rules, as game engines have them: a pair is reported when at least one side moves with a
// Rigidbody (a kinematic one is enough) and neither body has detectCollisions off; two colliders of
// the same body never pair. Both objects are told, and so is the object of a body whose child
// collider took part. A pair that ends because a collider was disabled or its object deactivated
// is reported at the next step; a pair whose collider or object was destroyed ends silently.
//
// With an ActivityFocus set, bodies, joints and triggers far from it sleep: they are neither
// stepped nor synced nor searched for pairs, keep the pairs they had, and wake before the focus
// comes within its sleep radius. Queries still see them. A joint sleeps when either body does.
// Physics keeps the pose a sleeper had when it fell asleep; one moved by hand meanwhile is seen
// where it went once it wakes (as the focus nears, or at the next look around, at most half a
// second later). Without a focus nothing sleeps.
class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The most recently created world still alive, as with the engine.
    static PhysicsWorld& Current();
    static bool HasCurrent();

    void FixedStep(float fixedDeltaTime) override;

    glm::vec3 gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity);
    bool locked() const { return _locked; }

    // Queries (Physics:: forwards here). Each brings moved colliders up to date first.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 std::uint32_t layerMask, RaycastHit& hit, QueryTriggerInteraction triggers);
    // One hit per collider, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       std::uint32_t layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                         QueryTriggerInteraction triggers);
    // Moves every collider and kinematic body to its Transform now.
    void SyncTransforms();

    // Components call these from their hooks and setters.
    void RequestCollider(Collider& c);
    void RequestBody(Rigidbody& b);
    void RequestJoint(CharacterJoint& j);
    void Forget(Collider& c);
    void Forget(Rigidbody& b);
    void Forget(CharacterJoint& j);

private:
    void FlushPending();
    // Before a query: joins what waits and brings moved colliders up to date.
    void PrepareQuery(bool withTriggers, std::uint32_t layerMask);

    glm::vec3 _gravity{0.f, -9.81f, 0.f};
    bool _locked = false;
    PhysicsWorld* _previous = nullptr;
    // Destroyed in the reverse order: joints let go of bodies before the bodies go.
    std::unique_ptr<BulletScene> _bt;
    std::unique_ptr<JointSolver> _joints;
    std::unique_ptr<BodySync> _bodies;
    std::unique_ptr<TriggerTracker> _triggers;
    std::unique_ptr<PhysicsQueries> _queries;
};

}  // namespace engine
