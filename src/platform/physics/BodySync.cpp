#include "platform/physics/BodySync.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/JointSolver.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using namespace bt;

namespace {
// Rotating an object leaves rounding noise in the scale it reads back; that must not rebuild shapes.
bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 1e-5f * std::max(1.f, std::abs(b[i]))) return false;
    return true;
}

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}
}  // namespace

namespace {
// How far the focus may move, and how many steps may pass, before what sleeps is looked at again.
// Far below the sleep radius, so nothing comes near unseen; a walk over every body each step would
// cost more than the sleeping saves.
constexpr float kRecheckDistance = ActivityFocus::kHysteresis * 0.5f;
constexpr int kRecheckSteps = 25;

// Where a thing is now, as a box: its broadphase box as physics last saw it, moved to where its
// Transform has gone since (animation moves sleeping bodies without physics hearing of it). It is
// grown by the distance the focus may cover before the next look, so that whatever the focus comes
// within the sleep radius of is awake by then.
Bounds BoxNow(const btCollisionObject* o, const glm::vec3& positionNow) {
    const btBroadphaseProxy* proxy = o ? o->getBroadphaseHandle() : nullptr;
    if (!proxy) return Bounds{positionNow, glm::vec3(kRecheckDistance)};
    const glm::vec3 lo = bt::ToGlm(proxy->m_aabbMin), hi = bt::ToGlm(proxy->m_aabbMax);
    const glm::vec3 seenAt = bt::ToGlm(o->getWorldTransform().getOrigin());
    const float drift = glm::length((lo + hi) * 0.5f - seenAt);
    return Bounds{positionNow, (hi - lo) * 0.5f + glm::vec3(drift + kRecheckDistance)};
}
}  // namespace

namespace {
// Every layer a query could find one of the body's parts on.
std::uint32_t LayersOf(const Rigidbody& b) {
    std::uint32_t layers = 0;
    for (const Collider* c : b.parts()) layers |= Physics::LayerBit(c->layer());
    return layers;
}
}  // namespace

BodySync::BodySync(PhysicsWorld& owner, BulletScene& bt, JointSolver& joints)
    : _owner(owner), _bt(bt), _joints(joints) {}

BodySync::~BodySync() {
    for (Collider* c : _colliders)
        if (c->_object) {
            RemoveObject(*c);
            c->_object.reset();
        }
    for (Rigidbody* b : _bodies) {
        if (b->_inWorld) RemoveBody(*b);
        b->_rb.reset();
        b->_compound.reset();
        b->_members.clear();
        b->_inWorld = b->_simulated = b->_registered = false;
        b->_world = nullptr;
    }
    for (Collider* c : _colliders) {
        c->_shape.reset();
        c->_body = nullptr;
        c->_registered = false;
        c->_world = nullptr;
    }
    for (Collider* c : _pendingColliders) c->_world = nullptr;
    for (Rigidbody* b : _pendingBodies) b->_world = nullptr;
}

bool BodySync::FlushPending() {
    if (_pendingBodies.empty() && _pendingColliders.empty()) return false;
    // Reconciling can ask for more; a swap keeps the walk safe.
    std::vector<Rigidbody*> bodies;
    bodies.swap(_pendingBodies);
    for (Rigidbody* b : bodies) ReconcileBody(*b);
    std::vector<Collider*> colliders;
    colliders.swap(_pendingColliders);
    for (Collider* c : colliders) ReconcileCollider(*c);
    return true;
}

glm::vec3 BodySync::CenterOf(const Collider& c) { return c.ShapeCenter(); }

std::uint64_t BodySync::VersionOf(const Collider& c) { return c._tracksShapeVersion ? c.ShapeVersion() : 0; }

bool BodySync::JoinsBody(const Collider& c) { return c.CanJoinBody(); }

std::unique_ptr<btCollisionShape> BodySync::MakeShape(Collider& c, const glm::vec3& scale) {
    std::unique_ptr<btCollisionShape> shape = c.CreateShape(scale);
    if (shape) shape->setUserPointer(&c);
    return shape;
}

// Bullet wakes what a moving body touches, but not what rests on a static collider that moves or
// goes away: a crate asleep on a platform would stay in the air.
void BodySync::WakeBodiesIn(const btVector3& lo, const btVector3& hi) {
    _bt.GatherBox(lo, hi, _nearby);
    for (const btCollisionObject* o : _nearby)
        if (Rigidbody* b = BodyOfObject(o); b && b->_simulated && !b->_parked && !b->_rb->isActive())
            b->_rb->activate(true);
}

void BodySync::ReconcileCollider(Collider& c) {
    Unsettle();
    if (!c._wantsWorld || !c.IsAlive()) {
        if (c._registered) DetachCollider(c);
        c._world = nullptr;
        return;
    }
    if (!c._registered) {
        AttachCollider(c);
    } else if (c._dirty) {
        DetachCollider(c);
        AttachCollider(c);
    }
}

void BodySync::ReconcileBody(Rigidbody& b) {
    Unsettle();
    if (!b._wantsWorld || !b.IsAlive()) {
        if (b._registered) DetachBody(b);
        b._world = nullptr;
        return;
    }
    if (!b._registered) {
        AttachBody(b);
    } else if (b._dirty) {
        RebuildBody(b, false);
    }
}

Rigidbody* BodySync::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody* b = t->gameObject().GetComponent<Rigidbody>();
        if (b && b->_registered && b->_world == &_owner) return b;
    }
    return nullptr;
}

void BodySync::AttachCollider(Collider& c) {
    Unsettle();
    c._dirty = false;
    c._registered = true;
    c._watched = &c.transform();
    c.transform().Watch();
    _colliders.push_back(&c);
    Rigidbody* body = FindBody(c);
    c._body = body;
    const glm::mat4& m = c.transform().localToWorldMatrix();
    c._seenPose = c.transform().version();
    c._seenScale = ScaleOf(m);
    c._seenVersion = VersionOf(c);
    c._asleep = false;
    c._shape = MakeShape(c, c._seenScale);
    if (c._shape && body && !c._isTrigger && JoinsBody(c)) {
        body->_members.push_back(&c);
        RebuildBody(*body, false);
        return;
    }
    (c._isTrigger ? _triggers : _solids).push_back(&c);
    (c._isTrigger ? _awakeTriggers : _awakeSolids).push_back(&c);
    if (!c._shape) return;  // waits for a shape (an empty mesh that may be filled later)
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c._shape.get());
    object->setUserPointer(&c);
    object->setUserIndex(kColliderTag);
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (c._isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    object->setWorldTransform(bt::Pose(c.transform().TransformPoint(CenterOf(c)), c.transform().rotation()));
    if (body && !c._isTrigger) object->setIgnoreCollisionCheck(body->_rb.get(), true);
    int group = 0, mask = 0;
    FilterOf(c, body, group, mask);
    _bt.world.addCollisionObject(object.get(), group, mask);
    // As Bullet does with its static bodies: a sleeping body resting on this is then left alone.
    object->setActivationState(ISLAND_SLEEPING);
    c._object = std::move(object);
}

void BodySync::DropFromLists(const Collider& c) {
    Unsettle();
    std::erase(_solids, &c);
    std::erase(_triggers, &c);
    std::erase(_awakeSolids, &c);
    std::erase(_awakeTriggers, &c);
}

void BodySync::DetachCollider(Collider& c) {
    Unsettle();
    if (c._object) {
        if (!c._isTrigger) {
            const btBroadphaseProxy* proxy = c._object->getBroadphaseHandle();
            WakeBodiesIn(proxy->m_aabbMin, proxy->m_aabbMax);
        }
        RemoveObject(c);
        c._object.reset();
    }
    DropFromLists(c);
    if (Rigidbody* body = c._body) {
        auto& members = body->_members;
        if (std::find(members.begin(), members.end(), &c) != members.end()) {
            std::erase(members, &c);
            // Rebuilt before the shape goes: the body's compound still points at it.
            RebuildBody(*body, false);
        }
    }
    c._shape.reset();
    c._body = nullptr;
    c._registered = false;
    std::erase(_colliders, &c);
}

void BodySync::AttachBody(Rigidbody& b) {
    Unsettle();
    b._registered = true;
    b._dirty = false;
    b.transform().Watch();
    b._force = b._torque = glm::vec3(0.f);
    _bodies.push_back(&b);
    _awakeBodies.push_back(&b);
    b._asleep = false;
    if (!b._rb) {
        b._emptyShape = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(b._mass, nullptr, b._emptyShape.get());
        b._rb = std::make_unique<btRigidBody>(info);
        b._rb->setUserPointer(&b);
        b._rb->setUserIndex(kBodyTag);
    }
    // Colliders at or below it with no nearer body now move with it.
    for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>())
        if (c->_registered && c->_world == &_owner && c->_wantsWorld && c->IsAlive() &&
            c->_body != FindBody(*c)) {
            DetachCollider(*c);
            AttachCollider(*c);
        }
    RebuildBody(b, false);
}

void BodySync::DetachBody(Rigidbody& b) {
    Unsettle();
    DropDeferred(b);
    _joints.DropJointsOf(b);
    if (b._inWorld) {
        const btBroadphaseProxy* proxy = b._rb->getBroadphaseHandle();
        WakeBodiesIn(proxy->m_aabbMin, proxy->m_aabbMax);
        RemoveBody(b);
    }
    b._inWorld = b._simulated = false;
    b._registered = false;
    b._velocity = b._angularVelocity = glm::vec3(0.f);
    std::erase(_bodies, &b);
    std::erase(_awakeBodies, &b);
    std::vector<Collider*> riders;
    for (Collider* c : _colliders)
        if (c->_body == &b) riders.push_back(c);
    b._members.clear();
    b._rb->setCollisionShape(b._emptyShape.get());
    b._compound.reset();
    // Each now belongs to a body further up, or stands alone; one on its way out just leaves.
    for (Collider* c : riders) {
        DetachCollider(*c);
        if (c->_wantsWorld && c->IsAlive()) AttachCollider(*c);
    }
}

// Destructors come here: the object around the component may already be half gone, so nothing
// that reads Transforms runs now; what is left to redo waits in the pending lists.
void BodySync::Forget(Collider& c) {
    Unsettle();
    std::erase(_pendingColliders, &c);
    if (c._registered) {
        if (c._object) {
            RemoveObject(c);
            c._object.reset();
        }
        DropFromLists(c);
        if (Rigidbody* body = c._body) {
            auto& members = body->_members;
            if (std::find(members.begin(), members.end(), &c) != members.end()) {
                std::erase(members, &c);
                if (body->_compound) body->_compound->removeChildShape(c._shape.get());
                body->_dirty = true;
                _pendingBodies.push_back(body);
            }
        }
        c._shape.reset();
        c._body = nullptr;
        c._registered = false;
        std::erase(_colliders, &c);
    }
    c._world = nullptr;
}

void BodySync::Forget(Rigidbody& b) {
    Unsettle();
    DropDeferred(b);
    std::erase(_pendingBodies, &b);
    if (b._registered) {
        _joints.DropJointsOf(b);
        if (b._inWorld) RemoveBody(b);
        for (Collider* c : _colliders)
            if (c->_body == &b) {
                // Its object may ignore the body by address: it is made anew later.
                if (c->_object) {
                    RemoveObject(*c);
                    c->_object.reset();
                }
                c->_body = nullptr;
                c->_dirty = true;
                _pendingColliders.push_back(c);
            }
        b._members.clear();
        std::erase(_bodies, &b);
        std::erase(_awakeBodies, &b);
        b._registered = b._inWorld = b._simulated = false;
    }
    b._compound.reset();
    b._rb.reset();
    b._world = nullptr;
}

// Builds the body's shape from its parts, its mass and centre of mass, and puts it back in the
// world. The object's pose and the body's velocity are kept.
void BodySync::RebuildBody(Rigidbody& b, bool rebuildShapes) {
    if (!b._registered || !b._rb) return;
    DropDeferred(b);  // its pose is taken afresh
    btRigidBody& rb = *b._rb;
    const bool wasSimulated = b._inWorld && b._simulated;
    if (wasSimulated) {
        b._velocity = bt::ToGlm(rb.getLinearVelocity());
        b._angularVelocity = bt::ToGlm(rb.getAngularVelocity());
        if (b._isKinematic) b._velocity = b._angularVelocity = glm::vec3(0.f);
    }
    if (b._inWorld) RemoveBody(b);
    b._inWorld = b._simulated = false;
    ++b._generation;

    std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
    if (rebuildShapes) {
        for (Collider* c : b._members) {
            const glm::mat4& m = c->transform().localToWorldMatrix();
            std::unique_ptr<btCollisionShape> fresh = MakeShape(*c, ScaleOf(m));
            if (!fresh) continue;
            oldShapes.push_back(std::move(c->_shape));
            c->_shape = std::move(fresh);
            c->_dirty = false;
        }
    }

    const Transform& t = b.transform();
    const glm::vec3 position = t.position();
    const glm::quat inverse = glm::conjugate(t.rotation());
    struct Part {
        glm::vec3 position;
        glm::quat rotation;
    };
    std::vector<Part> parts;
    parts.reserve(b._members.size());
    glm::vec3 center(0.f);
    float volume = 0.f;
    for (Collider* c : b._members) {
        const Transform& ct = c->transform();
        Part part{inverse * (ct.TransformPoint(CenterOf(*c)) - position), inverse * ct.rotation()};
        btVector3 lo, hi;
        c->_shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 extent = hi - lo;
        const float v = std::max(static_cast<float>(extent.x() * extent.y() * extent.z()), 1e-9f);
        center += part.position * v;
        volume += v;
        parts.push_back(part);
    }
    if (volume > 0.f) center /= volume;

    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b._members.size()));
    for (std::size_t i = 0; i < parts.size(); ++i)
        compound->addChildShape(bt::Pose(parts[i].position - center, parts[i].rotation),
                                b._members[i]->_shape.get());
    rb.setCollisionShape(b._members.empty() ? static_cast<btCollisionShape*>(b._emptyShape.get())
                                            : compound.get());
    b._compound = std::move(compound);
    oldShapes.clear();
    b._centerOfMass = center;

    if (b._isKinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(1, 1, 1);
        if (b._members.empty()) {
            inertia *= b._mass * 0.1f;
        } else {
            b._compound->calculateLocalInertia(b._mass, inertia);
        }
        rb.setMassProps(b._mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    rb.setLinearFactor(bt::ToBt(Rigidbody::LinearFactor(b._constraints)));
    rb.setAngularFactor(bt::ToBt(Rigidbody::AngularFactor(b._constraints)));
    rb.setDamping(0, 0);  // drag is ours, applied the way game engines apply it
    rb.setFlags(b._useGravity ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                              : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setCenterOfMassTransform(ObjectPose(t) * Shift(center));
    rb.updateInertiaTensor();

    int group = 0, mask = 0;
    FilterOf(b, group, mask);
    _bt.world.addRigidBody(&rb, group, mask);
    if (!b._useGravity) rb.setGravity(btVector3(0, 0, 0));
    b._inWorld = true;
    if (b._isKinematic) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
        rb.setLinearVelocity(bt::ToBt(b._velocity * Rigidbody::LinearFactor(b._constraints)));
        rb.setAngularVelocity(bt::ToBt(b._angularVelocity * Rigidbody::AngularFactor(b._constraints)));
        b._simulated = true;
    }
    b._seenPose = t.version();
    for (Collider* c : b._members) {
        const glm::mat4& m = c->transform().localToWorldMatrix();
        c->_seenPose = c->transform().version();
        c->_seenScale = ScaleOf(m);
    }
    b._dirty = false;
    if (b._asleep) Doze(b);
}

// Parts on child objects that moved against their body (an animated limb part).
void BodySync::UpdateMemberPoses(Rigidbody& b) {
    const Transform& t = b.transform();
    const glm::vec3 position = t.position();
    const glm::quat inverse = glm::conjugate(t.rotation());
    for (std::size_t i = 0; i < b._members.size(); ++i) {
        const Collider& c = *b._members[i];
        const Transform& ct = c.transform();
        const glm::vec3 p = inverse * (ct.TransformPoint(CenterOf(c)) - position) - b._centerOfMass;
        b._compound->updateChildTransform(static_cast<int>(i), bt::Pose(p, inverse * ct.rotation()), false);
    }
    b._compound->recalculateLocalAabb();
}

bool BodySync::Settled(bool includeTriggers) {
    if (!_settled || (includeTriggers && !_settledWithTriggers) || !Engine::HasCurrent() ||
        _settledEngine != &Engine::Current() || Engine::Current().watchedPoseChanges() != _settledAt)
        return false;
    for (const Collider* c : _awakeMeshShapes)
        if ((includeTriggers || !c->_isTrigger) && c->ShapeVersion() != c->_seenVersion) return false;
    return true;
}

void BodySync::Sync(bool includeTriggers, bool stepFollows, std::uint32_t queryLayers) {
    if (Settled(includeTriggers)) {
        SyncDeferred(queryLayers);
        // Unless a deferred body needs rebuilding, which the walk does.
        if (_settled) return;
    }
    _staleColliders.clear();
    _staleBodies.clear();
    for (Collider* c : _awakeSolids) SyncStandalone(*c);
    if (includeTriggers)
        for (Collider* c : _awakeTriggers) SyncStandalone(*c);
    for (Rigidbody* b : _awakeBodies) SyncBody(*b, stepFollows, queryLayers);
    SyncDeferred(queryLayers);
    if (_staleColliders.empty() && _staleBodies.empty()) {
        Settle(includeTriggers);
        return;
    }
    // Rebuilding changes the lists walked above, so it waits until here.
    for (Rigidbody* b : _staleBodies)
        if (b->_registered) RebuildBody(*b, true);
    for (Collider* c : _staleColliders)
        if (c->_registered) {
            DetachCollider(*c);
            if (c->_wantsWorld && c->IsAlive()) AttachCollider(*c);
        }
    _staleColliders.clear();
    _staleBodies.clear();
    Unsettle();
}

// After a walk that found everything current and changed no list.
void BodySync::Settle(bool includeTriggers) {
    _settled = true;
    _settledWithTriggers = includeTriggers;
    _settledEngine = Engine::HasCurrent() ? &Engine::Current() : nullptr;
    _settledAt = _settledEngine ? Engine::Current().watchedPoseChanges() : 0;
    if (!_meshShapesStale) return;
    _meshShapesStale = false;
    _awakeMeshShapes.clear();
    for (const auto* list : {&_awakeSolids, &_awakeTriggers})
        for (Collider* c : *list)
            if (c->_tracksShapeVersion) _awakeMeshShapes.push_back(c);
}

// Runs for every collider before every query, so it touches as little as it can. A setter's change
// needs no check here: it reaches the world through RequestCollider.
void BodySync::SyncStandalone(Collider& c) {
    if (c._tracksShapeVersion && c.ShapeVersion() != c._seenVersion) {
        _staleColliders.push_back(&c);
        return;
    }
    if (!c._object) return;
    const Transform& t = *c._watched;
    if (t.version() == c._seenPose) return;
    const glm::mat4& m = t.localToWorldMatrix();
    if (!SameScale(ScaleOf(m), c._seenScale)) {
        _staleColliders.push_back(&c);
        return;
    }
    c._seenPose = t.version();
    c._object->setWorldTransform(bt::Pose(t.TransformPoint(CenterOf(c)), t.rotation()));
    const btBroadphaseProxy* proxy = c._object->getBroadphaseHandle();
    const btVector3 oldLo = proxy->m_aabbMin, oldHi = proxy->m_aabbMax;
    _bt.world.updateSingleAabb(c._object.get());
    if (!c._isTrigger) {
        btVector3 lo = oldLo, hi = oldHi;
        lo.setMin(proxy->m_aabbMin);
        hi.setMax(proxy->m_aabbMax);
        WakeBodiesIn(lo, hi);
    }
}

void BodySync::SyncBody(Rigidbody& b, bool stepFollows, std::uint32_t queryLayers) {
    if (!b._inWorld) return;
    if (b._dirty) {
        _staleBodies.push_back(&b);
        return;
    }
    if (!b._simulated && !b._parked && b._rb->getActivationState() == ISLAND_SLEEPING &&
        (queryLayers & LayersOf(b)) == 0) {
        if (!b._deferred && PoseChanged(b)) {
            b._deferred = true;
            _deferred.push_back(&b);
        }
        return;
    }
    bool partsMoved = false;
    for (Collider* c : b._members) {
        const Transform& ct = *c->_watched;
        if (ct.version() == c->_seenPose) continue;
        if (!SameScale(ScaleOf(ct.localToWorldMatrix()), c->_seenScale)) {
            _staleBodies.push_back(&b);
            return;
        }
        if (&c->gameObject() != &b.gameObject()) partsMoved = true;
        c->_seenPose = ct.version();
    }
    const Transform& t = b.transform();
    const bool moved = t.version() != b._seenPose;
    if (!moved && !partsMoved) return;
    if (partsMoved) UpdateMemberPoses(b);
    if (moved) {
        t.localToWorldMatrix();
        b._seenPose = t.version();
        const btTransform pose = ObjectPose(b.transform()) * Shift(b._centerOfMass);
        if (b._simulated) {
            // Moved by hand: a teleport that keeps the velocity.
            b._rb->setCenterOfMassTransform(pose);
            b._rb->activate(true);
        } else {
            // Kinematic: Bullet derives the velocity from the pose at the last step.
            b._rb->setWorldTransform(pose);
        }
    }
    // An awake kinematic body is always active, so the step renews its box before anything reads it.
    if (stepFollows && !b._simulated && b._rb->isActive()) return;
    _bt.world.updateSingleAabb(b._rb.get());
}

void BodySync::ApplyForces(float dt) {
    for (Rigidbody* b : _awakeBodies) {
        if (b->_simulated) {
            btRigidBody& rb = *b->_rb;
            if (b->_force != glm::vec3(0.f)) rb.applyCentralForce(bt::ToBt(b->_force));
            if (b->_torque != glm::vec3(0.f)) rb.applyTorque(bt::ToBt(b->_torque));
            if (b->_drag > 0.f) rb.setLinearVelocity(rb.getLinearVelocity() * (1.f / (1.f + dt * b->_drag)));
            if (b->_angularDrag > 0.f)
                rb.setAngularVelocity(rb.getAngularVelocity() * (1.f / (1.f + dt * b->_angularDrag)));
        }
        b->_force = b->_torque = glm::vec3(0.f);
    }
}

// Parents before children: a child's world pose is set after its parent has moved it.
void BodySync::WriteBackBodies() {
    _writeOrder.clear();
    for (Rigidbody* b : _awakeBodies)
        if (b->_simulated && b->_rb->isActive()) _writeOrder.push_back(b);
    if (_writeOrder.empty()) return;
    std::stable_sort(_writeOrder.begin(), _writeOrder.end(), [](const Rigidbody* a, const Rigidbody* b) {
        return Depth(a->transform()) < Depth(b->transform());
    });
    for (Rigidbody* b : _writeOrder) {
        const btTransform pose = b->_rb->getCenterOfMassTransform() * Shift(-b->_centerOfMass);
        Transform& t = b->transform();
        t.SetPositionAndRotation(bt::ToGlm(pose.getOrigin()), bt::ToGlm(pose.getRotation()));
        t.localToWorldMatrix();
        b->_seenPose = t.version();
    }
    for (Rigidbody* b : _writeOrder)
        for (Collider* c : b->_members) {
            c->transform().localToWorldMatrix();
            c->_seenPose = c->transform().version();
        }
}

bool BodySync::UpdateSleep() {
    const ActivityFocus* focus = ActivityFocus::Find();
    const bool active = focus && focus->active();
    if (!active && !_anyAsleep) return false;
    ++_stepsSinceSleepCheck;
    if (active && _sleepChecked && _stepsSinceSleepCheck < kRecheckSteps &&
        focus->sleepRadius() == _checkedRadius &&
        glm::length(focus->position() - _checkedAt) < kRecheckDistance)
        return false;
    // A new radius or a new focus makes every verdict stale.
    const bool fresh = !active || !_sleepChecked || focus->sleepRadius() != _checkedRadius;
    _sleepChecked = active;
    _stepsSinceSleepCheck = 0;
    if (active) {
        _checkedAt = focus->position();
        _checkedRadius = focus->sleepRadius();
    }
    // The verdicts read Bullet's boxes.
    SyncDeferred(~0u);
    const double travelled = active ? focus->travelled() : 0.0;
    // Whether a sleeper can be passed over: it has not moved since it was judged, and the focus has
    // not travelled far enough to come within reach of it. Most of a long level sleeps so, and the
    // look costs one comparison for each.
    const auto stillFar = [&](double due, std::uint32_t seen, const Transform& t) {
        return !fresh && travelled < due && t.version() == seen;
    };
    // The focus travel at which it could first come within reach, and the pose it was judged at.
    const auto judge = [&](const Bounds& box, const Transform& t, double& due, std::uint32_t& seen) {
        due = travelled + std::max(0.0, static_cast<double>(focus->DistanceTo(box) - focus->sleepRadius()));
        t.localToWorldMatrix();
        seen = t.version();
    };
    bool changed = false;
    _anyAsleep = false;
    for (Rigidbody* b : _bodies) {
        bool awake = true;
        if (active) {
            const Transform& t = b->transform();
            if (b->_asleep && stillFar(b->_wakeDue, b->_judgedPose, t)) {
                _anyAsleep = true;
                continue;
            }
            const Bounds box = BoxNow(b->_inWorld ? b->_rb.get() : nullptr, t.position());
            awake = focus->KeepsAwake(box, !b->_asleep);
            if (!awake) judge(box, t, b->_wakeDue, b->_judgedPose);
        }
        if (awake == b->_asleep) {
            changed = true;
            if (awake) {
                Wake(*b);
            } else {
                b->_asleep = true;
                b->_force = b->_torque = glm::vec3(0.f);
                Doze(*b);
            }
        }
        _anyAsleep = _anyAsleep || b->_asleep;
    }
    for (auto* list : {&_solids, &_triggers})
        for (Collider* c : *list) {
            bool awake = true;
            if (c->_body) {
                awake = !c->_body->_asleep;
            } else if (active) {
                const Transform& t = *c->_watched;
                if (c->_asleep && stillFar(c->_wakeDue, c->_judgedPose, t)) {
                    _anyAsleep = true;
                    continue;
                }
                const Bounds box = BoxNow(c->_object.get(), t.position());
                awake = focus->KeepsAwake(box, !c->_asleep);
                if (!awake) judge(box, t, c->_wakeDue, c->_judgedPose);
            }
            if (awake == c->_asleep) {
                changed = true;
                c->_asleep = !awake;
                if (c->_asleep) {
                    Park(*c);
                } else {
                    Unpark(*c);
                }
            }
            _anyAsleep = _anyAsleep || c->_asleep;
        }
    if (!changed) return false;
    Unsettle();
    _awakeBodies.clear();
    for (Rigidbody* b : _bodies)
        if (!b->_asleep) _awakeBodies.push_back(b);
    _awakeSolids.clear();
    for (Collider* c : _solids)
        if (!c->_asleep) _awakeSolids.push_back(c);
    _awakeTriggers.clear();
    for (Collider* c : _triggers)
        if (!c->_asleep) _awakeTriggers.push_back(c);
    return changed;
}

// A sleeping body is out of the simulation: a dynamic one keeps its velocity for when it wakes, a
// kinematic one stops feeding Bullet the velocity of its moves.
void BodySync::Doze(Rigidbody& b) {
    if (!b._inWorld) return;
    b._rb->forceActivationState(b._simulated ? DISABLE_SIMULATION : ISLAND_SLEEPING);
    if (b._parked) return;
    _bt.world.removeRigidBody(b._rb.get());
    int group = 0, mask = 0;
    FilterOf(b, group, mask);
    _bt.resting.addCollisionObject(b._rb.get(), group, 0);
    b._parked = true;
}

// Pushes asked for while it slept were each meant for one step; they are not saved up for this one.
void BodySync::Wake(Rigidbody& b) {
    b._asleep = false;
    b._force = b._torque = glm::vec3(0.f);
    if (!b._inWorld) return;
    if (b._parked) {
        _bt.resting.removeCollisionObject(b._rb.get());
        int group = 0, mask = 0;
        FilterOf(b, group, mask);
        // Adding gives a dynamic body the world's gravity, as it stands now.
        _bt.world.addRigidBody(b._rb.get(), group, mask);
        b._parked = false;
    }
    if (b._simulated) {
        b._rb->forceActivationState(ACTIVE_TAG);
        b._rb->setDeactivationTime(0);
    } else {
        b._rb->forceActivationState(DISABLE_DEACTIVATION);
        _woken.push_back(&b);
    }
}

// Bullet's collision groups: triggers never pair in Bullet's own broadphase (their overlaps are
// found after each step), and neither does a part of a body that detects no collisions.
void BodySync::FilterOf(const Collider& c, const Rigidbody* body, int& group, int& mask) {
    const bool quiet = c._isTrigger || (body && !body->_detectCollisions);
    group = c._isTrigger ? kSensorGroup : kStaticGroup;
    mask = quiet ? 0 : (kAllGroups ^ kStaticGroup) & ~kSensorGroup;
}

void BodySync::FilterOf(const Rigidbody& b, int& group, int& mask) {
    group = b._isKinematic ? kStaticGroup : kDynamicGroup;
    mask = (b._isKinematic ? kAllGroups ^ kStaticGroup : kAllGroups) & ~kSensorGroup;
    if (!b._detectCollisions || b._members.empty()) mask = 0;
}

void BodySync::RemoveObject(Collider& c) {
    (c._parked ? _bt.resting : static_cast<btCollisionWorld&>(_bt.world))
        .removeCollisionObject(c._object.get());
    c._parked = false;
}

void BodySync::RemoveBody(Rigidbody& b) {
    if (b._parked) {
        _bt.resting.removeCollisionObject(b._rb.get());
    } else {
        _bt.world.removeRigidBody(b._rb.get());
    }
    b._parked = false;
}

// Out of the step's walks, into the resting world where queries still find it; it never pairs there.
void BodySync::Park(Collider& c) {
    if (!c._object || c._parked) return;
    const btBroadphaseProxy* proxy = c._object->getBroadphaseHandle();
    const int group = proxy->m_collisionFilterGroup;
    _bt.world.removeCollisionObject(c._object.get());
    _bt.resting.addCollisionObject(c._object.get(), group, 0);
    c._parked = true;
}

void BodySync::Unpark(Collider& c) {
    if (!c._parked) return;
    _bt.resting.removeCollisionObject(c._object.get());
    int group = 0, mask = 0;
    FilterOf(c, c._body, group, mask);
    _bt.world.addCollisionObject(c._object.get(), group, mask);
    c._parked = false;
}

// A kinematic body that woke has just been brought to where its animation took it; that jump is
// no motion, and must not hit what it now touches with the speed of a long journey.
void BodySync::SettleWoken() {
    for (Rigidbody* b : _woken)
        if (b->_inWorld && !b->_asleep) {
            b->_rb->setInterpolationWorldTransform(b->_rb->getWorldTransform());
            b->_rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
            b->_rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        }
    _woken.clear();
}

void BodySync::RestQuietKinematics(unsigned jointPass) {
    for (Rigidbody* b : _awakeBodies) {
        if (!b->_inWorld || b->_simulated || b->_parked) continue;
        int group = 0, mask = 0;
        FilterOf(*b, group, mask);
        const bool quiet = mask == 0 && b->_tiedAt != jointPass;
        btRigidBody& rb = *b->_rb;
        if (quiet == (rb.getActivationState() == ISLAND_SLEEPING)) continue;
        if (quiet) {
            rb.forceActivationState(ISLAND_SLEEPING);
            // The sync before the step left this box to the step.
            _bt.world.updateSingleAabb(&rb);
        } else {
            if (b->_deferred) {
                DropDeferred(*b);
                SyncBody(*b, false);
            }
            rb.forceActivationState(DISABLE_DEACTIVATION);
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
            rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        }
    }
}

bool BodySync::PoseChanged(const Rigidbody& b) {
    if (b.transform().version() != b._seenPose) return true;
    for (const Collider* c : b._members)
        if (c->_watched->version() != c->_seenPose) return true;
    return false;
}

void BodySync::SyncDeferred(std::uint32_t queryLayers) {
    if (_deferred.empty() || queryLayers == 0) return;
    std::size_t kept = 0;
    for (Rigidbody* b : _deferred) {
        if ((queryLayers & LayersOf(*b)) == 0) {
            _deferred[kept++] = b;
            continue;
        }
        b->_deferred = false;
        SyncBody(*b, false);
    }
    _deferred.resize(kept);
    // One whose scale changed is rebuilt by the next walk, which sees its layers.
    if (!_staleBodies.empty()) Unsettle();
}

void BodySync::DropDeferred(Rigidbody& b) {
    if (!b._deferred) return;
    b._deferred = false;
    std::erase(_deferred, &b);
}

}  // namespace engine
