/*
 * Runs the physics step and the queries by calling its helper objects in a fixed order. Components
 * ask to join or change through the Request calls, which act at once while the world is unlocked
 * and queue while a step is running; FlushPending later drains the queues. FixedStep holds that
 * lock from the sleep update through the trigger events. Queries bring moved colliders up to date
 * and then hand over to PhysicsQueries.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/physics/BodySync.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/JointSolver.h"
#include "platform/physics/PhysicsQueries.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerTracker.h"

namespace engine {

namespace {
// Not owned: the constructor and destructor of PhysicsWorld set it.
PhysicsWorld* current = nullptr;
}  // namespace

// Members are built in the order the class declares them, and each helper takes references to
// earlier ones: BodySync needs the JointSolver, and all of them need the Bullet scene.
PhysicsWorld::PhysicsWorld()
    : _bt(std::make_unique<BulletScene>()),
      _joints(std::make_unique<JointSolver>(*this, *_bt)),
      _bodies(std::make_unique<BodySync>(*this, *_bt, *_joints)),
      _triggers(std::make_unique<TriggerTracker>(*_bt)),
      _queries(std::make_unique<PhysicsQueries>(*_bt)) {
    _previous = current;
    current = this;
    _bt->world.setGravity(bt::ToBt(_gravity));
    // Only moving objects need new boxes each step; moved static ones get theirs when synced.
    _bt->world.setForceUpdateAllAabbs(false);
    // Components enabled before the world existed join it now.
    if (!Engine::HasCurrent()) return;
    // Gathered first, so that nothing is reconciled while the engine is still walking its
    // components.
    std::vector<Component*> found;
    Engine::Current().ForEachComponent(
        [&](Component& c) {
            if (dynamic_cast<Rigidbody*>(&c) || dynamic_cast<Collider*>(&c) ||
                dynamic_cast<CharacterJoint*>(&c))
                found.push_back(&c);
            return true;
        },
        false);
    // Bodies join before colliders and colliders before joints, as in FlushPending. The _world
    // test passes over a component that already belongs to a world.
    for (Component* c : found)
        if (auto* b = dynamic_cast<Rigidbody*>(c); b && b->_wantsWorld && !b->_world) {
            b->_world = this;
            _bodies->ReconcileBody(*b);
        }
    for (Component* c : found)
        if (auto* col = dynamic_cast<Collider*>(c); col && col->_wantsWorld && !col->_world) {
            col->_world = this;
            _bodies->ReconcileCollider(*col);
        }
    for (Component* c : found)
        if (auto* j = dynamic_cast<CharacterJoint*>(c); j && j->_wantsWorld && !j->_world) {
            j->_world = this;
            _joints->Reconcile(*j);
        }
}

// Components may outlive the world (tests, shutdown): they forget it and keep their settings.
PhysicsWorld::~PhysicsWorld() {
    // The explicit resets fix the teardown order: joints go before bodies, which plain member
    // destruction would reverse, and the Bullet scene goes last because the helpers hold
    // references to it.
    _queries.reset();
    _triggers.reset();
    _joints.reset();
    _bodies.reset();
    _bt.reset();
    if (Engine::HasCurrent()) Engine::Current().RemoveSystem(this);
    if (current == this) current = _previous;
}

// Dereferences without a check, so callers must know a world exists or ask HasCurrent first.
PhysicsWorld& PhysicsWorld::Current() { return *current; }
bool PhysicsWorld::HasCurrent() { return current != nullptr; }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    _bt->world.setGravity(bt::ToBt(gravity));
}

// ---- joining and leaving ------------------------------------------------------------------------

void PhysicsWorld::RequestCollider(Collider& c) {
    // Changing the Bullet world in the middle of a step could remove objects still in use, so the
    // request waits for the flush that ends the step.
    if (_locked) {
        _bodies->Defer(c);
        return;
    }
    _bodies->ReconcileCollider(c);
}

void PhysicsWorld::RequestBody(Rigidbody& b) {
    if (_locked) {
        _bodies->Defer(b);
        return;
    }
    _bodies->ReconcileBody(b);
}

void PhysicsWorld::RequestJoint(CharacterJoint& j) {
    if (_locked) {
        _joints->Defer(j);
        return;
    }
    _joints->Reconcile(j);
}

// Unlike the requests above, these go straight to the helpers whether or not the world is locked.
void PhysicsWorld::Forget(Collider& c) { _bodies->Forget(c); }
void PhysicsWorld::Forget(Rigidbody& b) { _bodies->Forget(b); }
void PhysicsWorld::Forget(CharacterJoint& j) { _joints->Forget(j); }

void PhysicsWorld::FlushPending() {
    // Bodies first, then their colliders, then joints; reconciling one can ask for more.
    for (;;) {
        // Both results are stored before the test; joining the calls with || would skip the joints
        // whenever bodies had work. The loop ends after a pass in which neither had any.
        const bool bodies = _bodies->FlushPending();
        const bool joints = _joints->FlushPending();
        if (!bodies && !joints) break;
    }
}

// ---- the step -----------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    // A trigger handler cannot step the world it is being called from.
    if (!(dt > 0.f) || _locked) return;
    // Done before locking, so that what was waiting takes part in this step.
    FlushPending();
    _locked = true;
    // A joint sleeps when either of its bodies does, so joints are looked at again only when the
    // body update returns true.
    if (_bodies->UpdateSleep()) _joints->UpdateSleep();
    // Bullet skips a step too short to tell from none, and with it the boxes it would renew.
    _bodies->Sync(true, !btFuzzyZero(dt), 0);
    _bodies->SettleWoken();
    // Comes before RestQuietKinematics, which is given the joint pass as it stands after this
    // call.
    _joints->Prepare(dt);
    _bodies->RestQuietKinematics(_joints->pass());
    _bodies->ApplyForces(dt);
    // With zero substeps Bullet advances once by exactly dt, without gathering leftover time or
    // interpolating.
    _bt->world.stepSimulation(dt, 0);
    _joints->CollectBroken();
    // Has to precede the second Sync, which reads the Transforms written here.
    _bodies->WriteBackBodies();
    _bodies->Sync(true, false, 0);  // triggers riding on bodies follow them
    _triggers->FindPairs(*_bodies);
    // Handlers run with the lock still held, so what they switch on or off is queued for the flush
    // below.
    _triggers->DispatchEvents();
    _locked = false;
    FlushPending();
}

// ---- queries ------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() { PrepareQuery(true, ~0u); }

void PhysicsWorld::PrepareQuery(bool withTriggers, std::uint32_t layerMask) {
    // A query made from a trigger handler finds the world locked: waiting components stay out, but
    // moved colliders are still synced.
    if (!_locked) FlushPending();
    _bodies->Sync(withTriggers, false, layerMask);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit& hit, QueryTriggerInteraction triggers) {
    const bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    // The sync gets the same trigger flag and mask as the query; a narrower sync could leave the
    // query testing colliders at old poses.
    PrepareQuery(withTriggers, layerMask);
    return _queries->Raycast(origin, direction, maxDistance, layerMask, hit, withTriggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
    const bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    PrepareQuery(withTriggers, layerMask);
    return _queries->RaycastAll(origin, direction, maxDistance, layerMask, withTriggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    const bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    PrepareQuery(withTriggers, layerMask);
    return _queries->OverlapSphere(center, radius, layerMask, withTriggers);
}

}  // namespace engine
