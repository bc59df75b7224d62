#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;
class btVector3;

namespace engine {

class CharacterJoint;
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
    struct Bullet;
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

    void ReconcileCollider(Collider& c);
    void ReconcileBody(Rigidbody& b);
    void ReconcileJoint(CharacterJoint& j);
    void AttachCollider(Collider& c);
    void DetachCollider(Collider& c);
    void AttachBody(Rigidbody& b);
    void DetachBody(Rigidbody& b);
    void RebuildBody(Rigidbody& b, bool rebuildShapes);
    void DropJointsOf(const Rigidbody& b);
    void DropConstraint(CharacterJoint& j);
    void PrepareJoints(float dt);
    void BuildConstraint(CharacterJoint& j, Rigidbody& self, Rigidbody* other);
    void CollectBrokenJoints();
    void BreakJoint(CharacterJoint& j);
    Rigidbody* FindBody(const Collider& c) const;
    // The world is the colliders' friend; these open their shape hooks to the rest of this file.
    static glm::vec3 CenterOf(const Collider& c);
    static std::uint64_t VersionOf(const Collider& c);
    static bool JoinsBody(const Collider& c);
    static std::unique_ptr<btCollisionShape> MakeShape(Collider& c, const glm::vec3& scale);

    void Sync(bool includeTriggers);
    void SyncStandalone(Collider& c);
    void SyncBody(Rigidbody& b);
    void UpdateMemberPoses(Rigidbody& b);
    void WakeBodiesIn(const btVector3& lo, const btVector3& hi);
    void ApplyForces(float dt);
    void WriteBackBodies();
    void FindTriggerPairs();
    static bool PairAllowed(const Collider& a, const Collider& b);
    static bool Dozing(const Collider& c);
    static Collider* StaticTriggerOf(const btCollisionObject* o);
    void Gather(const btCollisionShape& shape, const btTransform& pose,
                std::vector<const btCollisionObject*>& out);
    void UpdateSleep();
    void Doze(Rigidbody& b);
    void Wake(Rigidbody& b);
    void SettleWoken();
    bool Touching(const btCollisionObject& trigger, const btCollisionShape& shape,
                  const btCollisionObject& owner, const btTransform& pose);
    void AddPair(Collider& a, Collider& b);
    void DispatchTriggerEvents();
    void Dispatch(Collider& self, Collider& other, bool enter);
    void FlushPending();

    std::unique_ptr<Bullet> _bt;
    glm::vec3 _gravity{0.f, -9.81f, 0.f};
    bool _locked = false;
    PhysicsWorld* _previous = nullptr;

    std::vector<Collider*> _colliders;  // every registered collider
    std::vector<Collider*> _solids;     // standalone, not triggers
    std::vector<Collider*> _triggers;   // standalone triggers
    std::vector<Rigidbody*> _bodies;
    // The same, without what sleeps far from the activity focus.
    std::vector<Collider*> _awakeSolids;
    std::vector<Collider*> _awakeTriggers;
    std::vector<Rigidbody*> _awakeBodies;
    std::vector<Rigidbody*> _woken;
    glm::vec3 _checkedAt{0.f};
    float _checkedRadius = 0.f;
    int _stepsSinceSleepCheck = 0;
    bool _sleepChecked = false;
    bool _anyAsleep = false;
    std::vector<CharacterJoint*> _joints;

    std::vector<Collider*> _pendingColliders;
    std::vector<Rigidbody*> _pendingBodies;
    std::vector<CharacterJoint*> _pendingJoints;

    std::vector<TriggerPair> _overlaps;  // as of the last step, sorted by ids
    std::vector<TriggerPair> _nextOverlaps;
    std::vector<TriggerEvent> _events;
    std::vector<Ref<Component>> _recipients;

    // Scratch kept between calls so that steady-state queries allocate nothing.
    std::vector<Collider*> _staleColliders;
    std::vector<Rigidbody*> _staleBodies;
    std::vector<Rigidbody*> _writeOrder;
};

}  // namespace engine
