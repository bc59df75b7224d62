#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

class btCollisionShape;
class btCollisionObject;
class btVector3;

namespace engine {

class BulletScene;
class Collider;
class JointSolver;
class PhysicsWorld;
class Rigidbody;

// Internal to the physics world: the colliders and bodies in it, their Bullet objects, and the
// poses that go between Transforms and Bullet. Only what changed is pushed to Bullet: a Transform
// whose version is the one last seen is passed over. What sleeps far from the activity focus is
// left out of the step, the syncs and the trigger search until it wakes.
class BodySync {
public:
    BodySync(PhysicsWorld& owner, BulletScene& bt, JointSolver& joints);
    // Components may outlive the world: they forget it and keep their settings.
    ~BodySync();
    BodySync(const BodySync&) = delete;
    BodySync& operator=(const BodySync&) = delete;

    void ReconcileCollider(Collider& c);
    void ReconcileBody(Rigidbody& b);
    // For changes asked for while the world steps.
    void Defer(Collider& c) {
        Unsettle();
        _pendingColliders.push_back(&c);
    }
    void Defer(Rigidbody& b) {
        Unsettle();
        _pendingBodies.push_back(&b);
    }
    // Reconciles what was deferred; false when nothing was.
    bool FlushPending();
    // From destructors: nothing that reads Transforms.
    void Forget(Collider& c);
    void Forget(Rigidbody& b);

    // Brings what moved since it was last seen into Bullet (triggers too when asked). Just before a
    // step, the boxes of kinematic bodies are left to the step, which renews every active one.
    // A body the step has no use for (see RestQuietKinematics) is brought in only for a query
    // whose layers take one of its parts: `queryLayers` names them, none for the step's own syncs.
    void Sync(bool includeTriggers, bool stepFollows = false, std::uint32_t queryLayers = ~0u);
    void ApplyForces(float dt);
    void WriteBackBodies();
    // Puts to sleep what is far from the focus and wakes what came near; true when anything did.
    bool UpdateSleep();
    // Kinematic bodies that woke start from where they are, with no speed from the journey.
    void SettleWoken();
    // After the joints are ready for the step: a kinematic body that touches nothing and holds no
    // simulated body by a joint gives Bullet no use for its motion, so the step neither renews its
    // box (Sync keeps that current) nor tracks its velocity. One that gains a use starts still.
    void RestQuietKinematics(unsigned jointPass);

    const std::vector<Collider*>& awakeSolids() const { return _awakeSolids; }
    const std::vector<Collider*>& awakeTriggers() const { return _awakeTriggers; }
    const std::vector<Rigidbody*>& awakeBodies() const { return _awakeBodies; }

private:
    // The next Sync walks everything: what it walks, or what it knows of it, has changed.
    void Unsettle() { _settled = false, _meshShapesStale = true; }
    // Whether a walk would find nothing to bring into Bullet: no watched pose changed since the
    // last walk that left everything current, and no mesh under a collider was edited.
    bool Settled(bool includeTriggers);
    void Settle(bool includeTriggers);
    void AttachCollider(Collider& c);
    void DetachCollider(Collider& c);
    // Out of every solid and trigger list, awake or not.
    void DropFromLists(const Collider& c);
    void AttachBody(Rigidbody& b);
    void DetachBody(Rigidbody& b);
    void RebuildBody(Rigidbody& b, bool rebuildShapes);
    void UpdateMemberPoses(Rigidbody& b);
    Rigidbody* FindBody(const Collider& c) const;
    void SyncStandalone(Collider& c);
    void SyncBody(Rigidbody& b, bool stepFollows, std::uint32_t queryLayers = ~0u);
    // The deferred bodies a query on `queryLayers` could find, brought up to date.
    void SyncDeferred(std::uint32_t queryLayers);
    void DropDeferred(Rigidbody& b);
    static bool PoseChanged(const Rigidbody& b);
    void WakeBodiesIn(const btVector3& lo, const btVector3& hi);
    void Doze(Rigidbody& b);
    void Wake(Rigidbody& b);
    void Park(Collider& c);
    void Unpark(Collider& c);
    // Out of whichever Bullet world holds it.
    void RemoveObject(Collider& c);
    void RemoveBody(Rigidbody& b);
    static void FilterOf(const Collider& c, const Rigidbody* body, int& group, int& mask);
    static void FilterOf(const Rigidbody& b, int& group, int& mask);
    // The colliders' shape hooks, opened to this file.
    static glm::vec3 CenterOf(const Collider& c);
    static std::uint64_t VersionOf(const Collider& c);
    static bool JoinsBody(const Collider& c);
    static std::unique_ptr<btCollisionShape> MakeShape(Collider& c, const glm::vec3& scale);

    PhysicsWorld& _owner;
    BulletScene& _bt;
    JointSolver& _joints;

    std::vector<Collider*> _colliders;  // every registered collider
    std::vector<Collider*> _solids;     // standalone, not triggers
    std::vector<Collider*> _triggers;   // standalone triggers
    std::vector<Rigidbody*> _bodies;
    // The same, without what sleeps far from the activity focus.
    std::vector<Collider*> _awakeSolids;
    std::vector<Collider*> _awakeTriggers;
    std::vector<Rigidbody*> _awakeBodies;
    std::vector<Rigidbody*> _woken;
    // Quiet kinematic bodies that moved since Bullet last took their pose.
    std::vector<Rigidbody*> _deferred;

    std::vector<Collider*> _pendingColliders;
    std::vector<Rigidbody*> _pendingBodies;

    // As the last complete walk left things: the engine's count of watched pose changes then, and
    // whether triggers were walked too. The awake colliders whose shape follows a mesh are looked
    // at even when no pose changed.
    bool _settled = false;
    bool _settledWithTriggers = false;
    const void* _settledEngine = nullptr;
    std::uint64_t _settledAt = 0;
    std::vector<Collider*> _awakeMeshShapes;
    bool _meshShapesStale = true;

    glm::vec3 _checkedAt{0.f};
    float _checkedRadius = 0.f;
    int _stepsSinceSleepCheck = 0;
    bool _sleepChecked = false;
    bool _anyAsleep = false;

    // Scratch kept between calls so that steady-state queries allocate nothing.
    std::vector<Collider*> _staleColliders;
    std::vector<Rigidbody*> _staleBodies;
    std::vector<Rigidbody*> _writeOrder;
    std::vector<const btCollisionObject*> _nearby;
};

}  // namespace engine
