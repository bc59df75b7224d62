#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <glm/geometric.hpp>
#include <typeinfo>

#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<const btCollisionObject*> candidates;
    std::vector<const btCollisionObject*> nearby;
    btNodeStack stack;  // kept so that trigger queries allocate nothing once warm
};

namespace {
PhysicsWorld* current = nullptr;

// What a Bullet collision object stands for (its user index; the user pointer is the component).
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;

constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kSensorGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;

glm::vec3 ScaleOf(const glm::mat4& m) {
    return glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                     glm::length(glm::vec3(m[2])));
}

// Rotating an object leaves rounding noise in the scale it reads back; that must not rebuild shapes.
bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 1e-5f * std::max(1.f, std::abs(b[i]))) return false;
    return true;
}

btTransform ObjectPose(const Transform& t) { return bt::Pose(t.position(), t.rotation()); }
btTransform Shift(const glm::vec3& by) { return btTransform(btQuaternion::getIdentity(), bt::ToBt(by)); }

Collider* ColliderOfObject(const btCollisionObject* o) {
    return o->getUserIndex() == kColliderTag ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
Rigidbody* BodyOfObject(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyTag ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}
Collider* PartOfBody(const btCollisionObject* o, int childIndex) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape->isCompound()) return nullptr;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}
// Every collider's own shape carries the collider; triangles of a mesh do not, their object does.
Collider* ColliderOfWrapper(const btCollisionObjectWrapper* w) {
    if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
    return ColliderOfObject(w->getCollisionObject());
}

bool Accepts(const Collider& c, std::uint32_t mask, bool triggers) {
    if (c.isTrigger() && !triggers) return false;
    if ((mask & Physics::LayerBit(c.layer())) == 0) return false;
    // A collider destroyed or disabled inside a trigger handler leaves the world only after the step.
    return c.IsAlive() && c.isActiveAndEnabled();
}

// Skips the exact test against a body none of whose parts the query would take, such as a
// character's own ragdoll under its ground rays.
bool NeedsCollision(const btCollisionObject* o, std::uint32_t mask, bool triggers) {
    if (const Collider* c = ColliderOfObject(o)) return Accepts(*c, mask, triggers);
    const Rigidbody* b = BodyOfObject(o);
    if (!b) return false;
    for (const Collider* part : b->parts())
        if (Accepts(*part, mask, triggers)) return true;
    return false;
}

Collider* ColliderOfRayHit(const btCollisionWorld::LocalRayResult& r) {
    if (Collider* c = ColliderOfObject(r.m_collisionObject)) return c;
    if (!BodyOfObject(r.m_collisionObject)) return nullptr;
    // Bullet reports the part of a compound as the "triangle" index of the hit.
    return PartOfBody(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
}

btVector3 HitNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    return normalInWorldSpace ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

int TriangleOf(const btCollisionWorld::LocalRayResult& r) {
    if (!ColliderOfObject(r.m_collisionObject) || !r.m_localShapeInfo) return -1;
    return r.m_collisionObject->getCollisionShape()->isConcave() ? r.m_localShapeInfo->m_triangleIndex : -1;
}

// A ray that sees only colliders on the mask's layers, triggers only when asked.
class MaskedRay : public btCollisionWorld::RayResultCallback {
public:
    MaskedRay(std::uint32_t mask, bool triggers) : _mask(mask), _triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return NeedsCollision(static_cast<const btCollisionObject*>(proxy->m_clientObject), _mask, _triggers);
    }

protected:
    // The collider of a hit the mask lets through, else null.
    Collider* Accepted(const btCollisionWorld::LocalRayResult& r) const {
        Collider* c = ColliderOfRayHit(r);
        return c && Accepts(*c, _mask, _triggers) ? c : nullptr;
    }

private:
    std::uint32_t _mask;
    bool _triggers;
};

class ClosestRay final : public MaskedRay {
public:
    using MaskedRay::MaskedRay;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = Accepted(r);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = HitNormal(r, normalInWorldSpace);
        triangle = TriangleOf(r);
        return r.m_hitFraction;
    }

    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
};

class AllRay final : public MaskedRay {
public:
    struct Hit {
        Collider* collider;
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 normal;
        int triangle;
    };

    using MaskedRay::MaskedRay;

    // Keeps the nearest hit of each collider; a mesh reports every triangle it crosses.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = Accepted(r);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        for (Hit& h : hits)
            if (h.collider == c) {
                if (r.m_hitFraction < h.fraction)
                    h = Hit{c, r.m_collisionObject, r.m_hitFraction, HitNormal(r, normalInWorldSpace),
                            TriangleOf(r)};
                return m_closestHitFraction;
            }
        hits.push_back(
            Hit{c, r.m_collisionObject, r.m_hitFraction, HitNormal(r, normalInWorldSpace), TriangleOf(r)});
        return m_closestHitFraction;
    }

    std::vector<Hit> hits;
};

// Records whether any contact of a pair is touching or deeper. Bullet's pair algorithms may also
// report near misses within their margins; those do not count.
class TouchResult final : public btManifoldResult {
public:
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth <= 0) touching = true;
    }
    bool touching = false;
};

class OverlapProbe final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapProbe(const btCollisionObject* probe, std::uint32_t mask, bool triggers)
        : _probe(probe), _mask(mask), _triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return NeedsCollision(static_cast<const btCollisionObject*>(proxy->m_clientObject), _mask, _triggers);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == _probe ? w1 : w0;
        Collider* c = ColliderOfWrapper(other);
        if (c && Accepts(*c, _mask, _triggers) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }

    std::vector<Collider*> found;

private:
    const btCollisionObject* _probe;
    std::uint32_t _mask;
    bool _triggers;
};

// Collects the objects of broadphase leaves, as the broadphase's own box test does, but walking
// with a stack that is kept between calls.
class GatherObjects final : public btDbvt::ICollide {
public:
    explicit GatherObjects(std::vector<const btCollisionObject*>& out) : _out(out) {}
    void Process(const btDbvtNode* leaf) override {
        _out.push_back(
            static_cast<const btCollisionObject*>(static_cast<btDbvtProxy*>(leaf->data)->m_clientObject));
    }

private:
    std::vector<const btCollisionObject*>& _out;
};

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

// Bullet's unscaled triangle normal, turned into the scaled mesh's normal.
btVector3 ScaledMeshNormal(const btCollisionObject& o, const btVector3& normal) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (shape->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) return normal;
    const btVector3 s = shape->getLocalScaling();
    if (s.x() == s.y() && s.y() == s.z()) return normal;
    const btMatrix3x3& basis = o.getWorldTransform().getBasis();
    return basis * ((basis.transpose() * normal) / s);
}

glm::vec3 UnitOr(const btVector3& v, const glm::vec3& fallback) {
    const glm::vec3 g = bt::ToGlm(v);
    const float length = glm::length(g);
    return length > 1e-12f ? g / length : fallback;
}
}  // namespace

// ---- the world ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : _bt(std::make_unique<Bullet>()) {
    _previous = current;
    current = this;
    _bt->world.setGravity(bt::ToBt(_gravity));
    // Only moving objects need new boxes each step; moved static ones get theirs when synced.
    _bt->world.setForceUpdateAllAabbs(false);
    // Components enabled before the world existed join it now.
    if (!Engine::HasCurrent()) return;
    std::vector<Component*> found;
    Engine::Current().ForEachComponent(
        [&](Component& c) {
            if (dynamic_cast<Rigidbody*>(&c) || dynamic_cast<Collider*>(&c) ||
                dynamic_cast<CharacterJoint*>(&c))
                found.push_back(&c);
            return true;
        },
        false);
    for (Component* c : found)
        if (auto* b = dynamic_cast<Rigidbody*>(c); b && b->_wantsWorld && !b->_world) {
            b->_world = this;
            ReconcileBody(*b);
        }
    for (Component* c : found)
        if (auto* col = dynamic_cast<Collider*>(c); col && col->_wantsWorld && !col->_world) {
            col->_world = this;
            ReconcileCollider(*col);
        }
    for (Component* c : found)
        if (auto* j = dynamic_cast<CharacterJoint*>(c); j && j->_wantsWorld && !j->_world) {
            j->_world = this;
            ReconcileJoint(*j);
        }
}

// Components may outlive the world (tests, shutdown): they forget it and keep their settings.
PhysicsWorld::~PhysicsWorld() {
    for (CharacterJoint* j : _joints) DropConstraint(*j);
    for (Collider* c : _colliders)
        if (c->_object) {
            _bt->world.removeCollisionObject(c->_object.get());
            c->_object.reset();
        }
    for (Rigidbody* b : _bodies) {
        if (b->_inWorld) _bt->world.removeRigidBody(b->_rb.get());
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
    for (CharacterJoint* j : _joints) {
        j->_registered = false;
        j->_world = nullptr;
    }
    for (Collider* c : _pendingColliders) c->_world = nullptr;
    for (Rigidbody* b : _pendingBodies) b->_world = nullptr;
    for (CharacterJoint* j : _pendingJoints) j->_world = nullptr;
    if (Engine::HasCurrent()) Engine::Current().RemoveSystem(this);
    if (current == this) current = _previous;
}

PhysicsWorld& PhysicsWorld::Current() { return *current; }
bool PhysicsWorld::HasCurrent() { return current != nullptr; }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    _bt->world.setGravity(bt::ToBt(gravity));
}

glm::vec3 PhysicsWorld::CenterOf(const Collider& c) { return c.ShapeCenter(); }
std::uint64_t PhysicsWorld::VersionOf(const Collider& c) {
    return c._tracksShapeVersion ? c.ShapeVersion() : 0;
}
bool PhysicsWorld::JoinsBody(const Collider& c) { return c.CanJoinBody(); }
std::unique_ptr<btCollisionShape> PhysicsWorld::MakeShape(Collider& c, const glm::vec3& scale) {
    std::unique_ptr<btCollisionShape> shape = c.CreateShape(scale);
    if (shape) shape->setUserPointer(&c);
    return shape;
}

// Bullet wakes what a moving body touches, but not what rests on a static collider that moves or
// goes away: a crate asleep on a platform would stay in the air.
void PhysicsWorld::WakeBodiesIn(const btVector3& lo, const btVector3& hi) {
    auto& nearby = _bt->nearby;
    nearby.clear();
    GatherObjects gather(nearby);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (btDbvt& set : _bt->broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, box, _bt->stack, gather);
    for (const btCollisionObject* o : nearby)
        if (Rigidbody* b = BodyOfObject(o); b && b->_simulated && !b->_rb->isActive()) b->_rb->activate(true);
}

// ---- joining and leaving ------------------------------------------------------------------------

void PhysicsWorld::RequestCollider(Collider& c) {
    if (_locked) {
        _pendingColliders.push_back(&c);
        return;
    }
    ReconcileCollider(c);
}

void PhysicsWorld::RequestBody(Rigidbody& b) {
    if (_locked) {
        _pendingBodies.push_back(&b);
        return;
    }
    ReconcileBody(b);
}

void PhysicsWorld::RequestJoint(CharacterJoint& j) {
    if (_locked) {
        _pendingJoints.push_back(&j);
        return;
    }
    ReconcileJoint(j);
}

void PhysicsWorld::FlushPending() {
    while (!_pendingBodies.empty() || !_pendingColliders.empty() || !_pendingJoints.empty()) {
        // Reconciling can ask for more; a swap keeps the walk safe.
        std::vector<Rigidbody*> bodies;
        bodies.swap(_pendingBodies);
        for (Rigidbody* b : bodies) ReconcileBody(*b);
        std::vector<Collider*> colliders;
        colliders.swap(_pendingColliders);
        for (Collider* c : colliders) ReconcileCollider(*c);
        std::vector<CharacterJoint*> joints;
        joints.swap(_pendingJoints);
        for (CharacterJoint* j : joints) ReconcileJoint(*j);
    }
}

void PhysicsWorld::ReconcileCollider(Collider& c) {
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

void PhysicsWorld::ReconcileBody(Rigidbody& b) {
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

void PhysicsWorld::ReconcileJoint(CharacterJoint& j) {
    if (!j._wantsWorld || !j.IsAlive()) {
        if (j._registered) {
            DropConstraint(j);
            std::erase(_joints, &j);
            j._registered = false;
        }
        j._world = nullptr;
        return;
    }
    // The constraint itself is made at the next step, once both bodies are there.
    if (!j._registered) {
        j._registered = true;
        _joints.push_back(&j);
    }
}

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody* b = t->gameObject().GetComponent<Rigidbody>();
        if (b && b->_registered && b->_world == this) return b;
    }
    return nullptr;
}

void PhysicsWorld::AttachCollider(Collider& c) {
    c._dirty = false;
    c._registered = true;
    c._watched = &c.transform();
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
    // Triggers never pair in Bullet's own broadphase: their overlaps are found after each step.
    const bool quiet = c._isTrigger || (body && !body->_detectCollisions);
    _bt->world.addCollisionObject(object.get(), c._isTrigger ? kSensorGroup : kStaticGroup,
                                  quiet ? 0 : (kAllGroups ^ kStaticGroup) & ~kSensorGroup);
    // As Bullet does with its static bodies: a sleeping body resting on this is then left alone.
    object->setActivationState(ISLAND_SLEEPING);
    c._object = std::move(object);
}

void PhysicsWorld::DetachCollider(Collider& c) {
    if (c._object) {
        if (!c._isTrigger) {
            const btBroadphaseProxy* proxy = c._object->getBroadphaseHandle();
            WakeBodiesIn(proxy->m_aabbMin, proxy->m_aabbMax);
        }
        _bt->world.removeCollisionObject(c._object.get());
        c._object.reset();
    }
    std::erase(_solids, &c);
    std::erase(_triggers, &c);
    std::erase(_awakeSolids, &c);
    std::erase(_awakeTriggers, &c);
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

void PhysicsWorld::AttachBody(Rigidbody& b) {
    b._registered = true;
    b._dirty = false;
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
        if (c->_registered && c->_world == this && c->_wantsWorld && c->IsAlive() &&
            c->_body != FindBody(*c)) {
            DetachCollider(*c);
            AttachCollider(*c);
        }
    RebuildBody(b, false);
}

void PhysicsWorld::DetachBody(Rigidbody& b) {
    DropJointsOf(b);
    if (b._inWorld) {
        const btBroadphaseProxy* proxy = b._rb->getBroadphaseHandle();
        WakeBodiesIn(proxy->m_aabbMin, proxy->m_aabbMax);
        _bt->world.removeRigidBody(b._rb.get());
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
void PhysicsWorld::Forget(Collider& c) {
    std::erase(_pendingColliders, &c);
    if (c._registered) {
        if (c._object) {
            _bt->world.removeCollisionObject(c._object.get());
            c._object.reset();
        }
        std::erase(_solids, &c);
        std::erase(_triggers, &c);
        std::erase(_awakeSolids, &c);
        std::erase(_awakeTriggers, &c);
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

void PhysicsWorld::Forget(Rigidbody& b) {
    std::erase(_pendingBodies, &b);
    if (b._registered) {
        DropJointsOf(b);
        if (b._inWorld) _bt->world.removeRigidBody(b._rb.get());
        for (Collider* c : _colliders)
            if (c->_body == &b) {
                // Its object may ignore the body by address: it is made anew later.
                if (c->_object) {
                    _bt->world.removeCollisionObject(c->_object.get());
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

void PhysicsWorld::Forget(CharacterJoint& j) {
    std::erase(_pendingJoints, &j);
    DropConstraint(j);
    std::erase(_joints, &j);
    j._registered = false;
    j._world = nullptr;
}

// Builds the body's shape from its parts, its mass and centre of mass, and puts it back in the
// world. The object's pose and the body's velocity are kept.
void PhysicsWorld::RebuildBody(Rigidbody& b, bool rebuildShapes) {
    if (!b._registered || !b._rb) return;
    btRigidBody& rb = *b._rb;
    const bool wasSimulated = b._inWorld && b._simulated;
    if (wasSimulated) {
        b._velocity = bt::ToGlm(rb.getLinearVelocity());
        b._angularVelocity = bt::ToGlm(rb.getAngularVelocity());
        if (b._isKinematic) b._velocity = b._angularVelocity = glm::vec3(0.f);
    }
    if (b._inWorld) _bt->world.removeRigidBody(&rb);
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

    const int group = b._isKinematic ? kStaticGroup : kDynamicGroup;
    int mask = (b._isKinematic ? kAllGroups ^ kStaticGroup : kAllGroups) & ~kSensorGroup;
    if (!b._detectCollisions || b._members.empty()) mask = 0;
    _bt->world.addRigidBody(&rb, group, mask);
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
void PhysicsWorld::UpdateMemberPoses(Rigidbody& b) {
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

// ---- joints -------------------------------------------------------------------------------------

void PhysicsWorld::DropConstraint(CharacterJoint& j) {
    if (j._constraint) {
        if (!j._asleep) _bt->world.removeConstraint(j._constraint.get());
        j._constraint.reset();
    }
    j._asleep = false;
    j._builtSelf = j._builtOther = nullptr;
}

void PhysicsWorld::DropJointsOf(const Rigidbody& b) {
    for (CharacterJoint* j : _joints)
        if (j->_constraint && (j->_builtSelf == &b || j->_builtOther == &b)) DropConstraint(*j);
}

void PhysicsWorld::BreakJoint(CharacterJoint& j) {
    DropConstraint(j);
    j._broken = true;
    if (Engine::HasCurrent()) Engine::Current().Destroy(j);
}

void PhysicsWorld::PrepareJoints(float dt) {
    auto ready = [this](const Rigidbody* b) {
        return b && b->_registered && b->_inWorld && b->_world == this;
    };
    for (std::size_t i = 0; i < _joints.size(); ++i) {
        CharacterJoint& j = *_joints[i];
        if (j._broken || j._asleep) continue;
        if (j._breakForce <= 0.f || j._breakTorque <= 0.f) {
            BreakJoint(j);
            continue;
        }
        Rigidbody* self = j.gameObject().GetComponent<Rigidbody>();
        if (!ready(self)) self = nullptr;
        Rigidbody* other = j._hasConnectedBody ? j._connectedBody.get() : nullptr;
        // A connected body that is gone or switched off leaves the joint slack, not pinned to the world.
        const bool otherReady = !j._hasConnectedBody || ready(other);
        if (j._constraint && (j._rebuild || !self || !otherReady || j._builtSelf != self ||
                              j._builtOther != other || self->_generation != j._builtSelfGeneration ||
                              (other && other->_generation != j._builtOtherGeneration)))
            DropConstraint(j);
        if (!j._constraint && self && otherReady) BuildConstraint(j, *self, other);
        if (j._constraint) {
            const float limit = std::min(j._breakForce, j._breakTorque);
            j._constraint->setBreakingImpulseThreshold(std::isinf(limit) ? SIMD_INFINITY : limit * dt);
        }
    }
}

void PhysicsWorld::BuildConstraint(CharacterJoint& j, Rigidbody& self, Rigidbody* other) {
    if (!j._framesKnown) {
        const Transform& ta = self.transform();
        const glm::quat ra = ta.rotation();
        glm::vec3 x = ra * j._axis;
        x = glm::length(x) > 1e-6f ? glm::normalize(x) : ra * glm::vec3(1, 0, 0);
        glm::vec3 y = ra * j._swingAxis;
        y -= x * glm::dot(x, y);
        if (glm::length(y) < 1e-6f)
            y = glm::cross(x, std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        y = glm::normalize(y);
        const glm::quat frame = glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
        const glm::vec3 anchor = ta.TransformPoint(j._anchor);
        j._framePositionSelf = glm::conjugate(ra) * (anchor - ta.position());
        j._frameRotationSelf = glm::conjugate(ra) * frame;
        if (other) {
            const glm::quat rb = other->transform().rotation();
            j._framePositionOther = glm::conjugate(rb) * (anchor - other->transform().position());
            j._frameRotationOther = glm::conjugate(rb) * frame;
        } else {
            j._framePositionOther = anchor;
            j._frameRotationOther = frame;
        }
        j._framesKnown = true;
    }
    // Bullet's twist limit is symmetric: turning our frame to the middle of the range makes it fit.
    const float low = std::min(j._lowTwistLimit, j._highTwistLimit);
    const float high = std::max(j._lowTwistLimit, j._highTwistLimit);
    const glm::quat middle = glm::angleAxis(glm::radians(-0.5f * (low + high)), glm::vec3(1, 0, 0));
    const btTransform inSelf =
        Shift(-self._centerOfMass) * bt::Pose(j._framePositionSelf, j._frameRotationSelf * middle);
    const btTransform frameOther = bt::Pose(j._framePositionOther, j._frameRotationOther);
    const btTransform inOther = other ? Shift(-other->_centerOfMass) * frameOther : frameOther;
    btRigidBody& rbOther = other ? *other->_rb : btTypedConstraint::getFixedBody();
    j._constraint = std::make_unique<btConeTwistConstraint>(*self._rb, rbOther, inSelf, inOther);
    // Bullet's first swing span turns about the frame's z, the second about its y (our swing axis).
    j._constraint->setLimit(glm::radians(std::max(j._swing2Limit, 0.f)),
                            glm::radians(std::max(j._swing1Limit, 0.f)), glm::radians(0.5f * (high - low)));
    _bt->world.addConstraint(j._constraint.get(), !j._enableCollision);
    j._builtSelf = &self;
    j._builtOther = other;
    j._rebuild = false;
    j._builtSelfGeneration = self._generation;
    j._builtOtherGeneration = other ? other->_generation : 0;
}

void PhysicsWorld::CollectBrokenJoints() {
    for (std::size_t i = 0; i < _joints.size(); ++i) {
        CharacterJoint& j = *_joints[i];
        if (j._constraint && !j._asleep && !j._constraint->isEnabled()) BreakJoint(j);
    }
}

// ---- keeping up with Transforms -----------------------------------------------------------------

void PhysicsWorld::SyncTransforms() { Sync(true); }

void PhysicsWorld::Sync(bool includeTriggers) {
    if (!_locked) FlushPending();
    _staleColliders.clear();
    _staleBodies.clear();
    for (Collider* c : _awakeSolids) SyncStandalone(*c);
    if (includeTriggers)
        for (Collider* c : _awakeTriggers) SyncStandalone(*c);
    for (Rigidbody* b : _awakeBodies) SyncBody(*b);
    if (_staleColliders.empty() && _staleBodies.empty()) return;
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
}

// Runs for every collider before every query, so it touches as little as it can. A setter's change
// needs no check here: it reaches the world through RequestCollider.
void PhysicsWorld::SyncStandalone(Collider& c) {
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
    _bt->world.updateSingleAabb(c._object.get());
    if (!c._isTrigger) {
        btVector3 lo = oldLo, hi = oldHi;
        lo.setMin(proxy->m_aabbMin);
        hi.setMax(proxy->m_aabbMax);
        WakeBodiesIn(lo, hi);
    }
}

void PhysicsWorld::SyncBody(Rigidbody& b) {
    if (!b._inWorld) return;
    if (b._dirty) {
        _staleBodies.push_back(&b);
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
    _bt->world.updateSingleAabb(b._rb.get());
}

void PhysicsWorld::ApplyForces(float dt) {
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
void PhysicsWorld::WriteBackBodies() {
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

// ---- the step -----------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    // A trigger handler cannot step the world it is being called from.
    if (!(dt > 0.f) || _locked) return;
    FlushPending();
    _locked = true;
    UpdateSleep();
    Sync(true);
    SettleWoken();
    PrepareJoints(dt);
    ApplyForces(dt);
    _bt->world.stepSimulation(dt, 0);
    CollectBrokenJoints();
    WriteBackBodies();
    Sync(true);  // triggers riding on bodies follow them
    FindTriggerPairs();
    DispatchTriggerEvents();
    _locked = false;
    FlushPending();
}

// ---- triggers -----------------------------------------------------------------------------------

// Only what moves with a body can start or end a pair, so only that looks around: a trigger on a
// body for anything it touches, a body's parts and the solids riding on bodies for the static
// triggers they touch. Static triggers, however many a level has, are only ever found.
void PhysicsWorld::FindTriggerPairs() {
    _nextOverlaps.clear();
    for (Collider* t : _awakeTriggers) {
        if (!t->_body || !t->_object || !t->IsAlive() || !t->_body->_detectCollisions) continue;
        btCollisionObject* self = t->_object.get();
        Gather(*self->getCollisionShape(), self->getWorldTransform(), _bt->candidates);
        for (const btCollisionObject* o : _bt->candidates) {
            if (o == self) continue;
            if (Collider* c = ColliderOfObject(o)) {
                if (PairAllowed(*t, *c) &&
                    Touching(*self, *o->getCollisionShape(), *o, o->getWorldTransform()))
                    AddPair(*t, *c);
                continue;
            }
            const Rigidbody* b = BodyOfObject(o);
            if (!b || b == t->_body || !b->_detectCollisions || b->_members.empty()) continue;
            // A body's parts one by one: it names the part, and Bullet's compound test would allocate.
            for (int i = 0; i < b->_compound->getNumChildShapes(); ++i) {
                const btCollisionShape& part = *b->_compound->getChildShape(i);
                auto* c = static_cast<Collider*>(part.getUserPointer());
                if (c && PairAllowed(*t, *c) &&
                    Touching(*self, part, *o, o->getWorldTransform() * b->_compound->getChildTransform(i)))
                    AddPair(*t, *c);
            }
        }
    }
    for (Rigidbody* b : _awakeBodies) {
        if (!b->_inWorld || !b->_detectCollisions || b->_members.empty()) continue;
        const btRigidBody& rb = *b->_rb;
        Gather(*rb.getCollisionShape(), rb.getWorldTransform(), _bt->candidates);
        for (const btCollisionObject* o : _bt->candidates) {
            Collider* t = StaticTriggerOf(o);
            if (!t) continue;
            for (int i = 0; i < b->_compound->getNumChildShapes(); ++i) {
                const btCollisionShape& part = *b->_compound->getChildShape(i);
                auto* c = static_cast<Collider*>(part.getUserPointer());
                if (c && PairAllowed(*t, *c) &&
                    Touching(*o, part, rb, rb.getWorldTransform() * b->_compound->getChildTransform(i)))
                    AddPair(*t, *c);
            }
        }
    }
    for (Collider* s : _awakeSolids) {
        if (!s->_body || !s->_object || !s->IsAlive() || !s->_body->_detectCollisions) continue;
        const btCollisionObject& self = *s->_object;
        Gather(*self.getCollisionShape(), self.getWorldTransform(), _bt->candidates);
        for (const btCollisionObject* o : _bt->candidates)
            if (Collider* t = StaticTriggerOf(o);
                t && PairAllowed(*t, *s) &&
                Touching(*o, *self.getCollisionShape(), self, self.getWorldTransform()))
                AddPair(*t, *s);
    }
    // What sleeps keeps its pairs as they were: it neither entered nor left anything.
    for (const TriggerPair& p : _overlaps) {
        const Collider* a = p.a.get();
        const Collider* b = p.b.get();
        if (a && b && a->_registered && b->_registered && (Dozing(*a) || Dozing(*b)))
            _nextOverlaps.push_back(p);
    }
    std::sort(_nextOverlaps.begin(), _nextOverlaps.end(), [](const TriggerPair& x, const TriggerPair& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    // Two triggers on bodies that overlap find each other twice.
    _nextOverlaps.erase(std::unique(_nextOverlaps.begin(), _nextOverlaps.end(),
                                    [](const TriggerPair& x, const TriggerPair& y) {
                                        return x.first == y.first && x.second == y.second;
                                    }),
                        _nextOverlaps.end());
}

bool PhysicsWorld::PairAllowed(const Collider& a, const Collider& b) {
    if (&a == &b || !b.IsAlive()) return false;
    const Rigidbody* ba = a._body;
    const Rigidbody* bb = b._body;
    if (!ba && !bb) return false;  // two static colliders never report each other
    if (ba && ba == bb) return false;
    return (!ba || ba->_detectCollisions) && (!bb || bb->_detectCollisions);
}

bool PhysicsWorld::Dozing(const Collider& c) { return c._body && c._body->_asleep; }

Collider* PhysicsWorld::StaticTriggerOf(const btCollisionObject* o) {
    Collider* c = ColliderOfObject(o);
    return c && c->_isTrigger && !c->_body && c->IsAlive() ? c : nullptr;
}

void PhysicsWorld::Gather(const btCollisionShape& shape, const btTransform& pose,
                          std::vector<const btCollisionObject*>& out) {
    btVector3 lo, hi;
    shape.getAabb(pose, lo, hi);
    out.clear();
    GatherObjects gather(out);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (btDbvt& set : _bt->broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, box, _bt->stack, gather);
}

bool PhysicsWorld::Touching(const btCollisionObject& trigger, const btCollisionShape& shape,
                            const btCollisionObject& owner, const btTransform& pose) {
    const btCollisionObjectWrapper a(nullptr, trigger.getCollisionShape(), &trigger,
                                     trigger.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper b(nullptr, &shape, &owner, pose, -1, -1);
    btCollisionAlgorithm* algorithm =
        _bt->dispatcher.findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!algorithm) return false;
    TouchResult result(&a, &b);
    algorithm->processCollision(&a, &b, _bt->world.getDispatchInfo(), &result);
    algorithm->~btCollisionAlgorithm();
    _bt->dispatcher.freeCollisionAlgorithm(algorithm);
    return result.touching;
}

void PhysicsWorld::AddPair(Collider& a, Collider& b) {
    const bool aFirst = a.GetInstanceID() < b.GetInstanceID();
    Collider& lo = aFirst ? a : b;
    Collider& hi = aFirst ? b : a;
    _nextOverlaps.push_back(
        TriggerPair{lo.GetInstanceID(), hi.GetInstanceID(), Ref<Collider>(lo), Ref<Collider>(hi)});
}

void PhysicsWorld::DispatchTriggerEvents() {
    auto before = [](const TriggerPair& x, const TriggerPair& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    };
    _events.clear();
    // Exits first, so that leaving one zone and entering the next read in that order.
    for (std::size_t i = 0, k = 0; i < _overlaps.size();) {
        if (k < _nextOverlaps.size() && before(_nextOverlaps[k], _overlaps[i])) {
            ++k;
        } else if (k < _nextOverlaps.size() && !before(_overlaps[i], _nextOverlaps[k])) {
            ++i;
            ++k;
        } else {
            // A destroyed side ends the pair silently; a disabled one is told.
            if (_overlaps[i].a && _overlaps[i].b)
                _events.push_back(TriggerEvent{_overlaps[i].a, _overlaps[i].b, false});
            ++i;
        }
    }
    for (std::size_t i = 0, k = 0; k < _nextOverlaps.size();) {
        if (i < _overlaps.size() && before(_overlaps[i], _nextOverlaps[k])) {
            ++i;
        } else if (i < _overlaps.size() && !before(_nextOverlaps[k], _overlaps[i])) {
            ++i;
            ++k;
        } else {
            _events.push_back(TriggerEvent{_nextOverlaps[k].a, _nextOverlaps[k].b, true});
            ++k;
        }
    }
    _overlaps.swap(_nextOverlaps);
    _nextOverlaps.clear();
    for (const TriggerEvent& e : _events) {
        if (Collider* a = e.a.get(); a && e.b) Dispatch(*a, *e.b, e.enter);
        if (Collider* b = e.b.get(); b && e.a) Dispatch(*b, *e.a, e.enter);
    }
    _events.clear();
}

// Tells every enabled component of `self`'s object, and of its body's object, about `other`.
// Handlers may destroy or disable anything, so the list is made first and each call re-checked.
void PhysicsWorld::Dispatch(Collider& self, Collider& other, bool enter) {
    _recipients.clear();
    auto gather = [this](const GameObject& go) {
        for (const auto& c : go.components())
            if (c->IsAlive()) _recipients.emplace_back(c.get());
    };
    gather(self.gameObject());
    if (self._body && &self._body->gameObject() != &self.gameObject()) gather(self._body->gameObject());
    const Ref<Collider> otherRef(other);
    std::vector<Ref<Component>> recipients;
    recipients.swap(_recipients);
    for (const Ref<Component>& r : recipients) {
        Component* c = r.get();
        Collider* o = otherRef.get();
        if (!o) break;
        if (!c || !c->isActiveAndEnabled()) continue;
        const char* hook = enter ? "OnTriggerEnter" : "OnTriggerExit";
        try {
            if (enter) {
                c->OnTriggerEnter(*o);
            } else {
                c->OnTriggerExit(*o);
            }
        } catch (const std::exception& e) {
            Log::Error(std::string(hook) + " of " + typeid(*c).name() + " on '" + c->gameObject().name() +
                       "' failed: " + e.what());
        } catch (...) {
            Log::Error(std::string(hook) + " of " + typeid(*c).name() + " on '" + c->gameObject().name() +
                       "' failed");
        }
    }
    recipients.clear();
    _recipients.swap(recipients);
}

// ---- sleeping far from the focus ----------------------------------------------------------------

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

void PhysicsWorld::UpdateSleep() {
    const ActivityFocus* focus = ActivityFocus::Find();
    const bool active = focus && focus->active();
    if (!active && !_anyAsleep) return;
    ++_stepsSinceSleepCheck;
    if (active && _sleepChecked && _stepsSinceSleepCheck < kRecheckSteps &&
        focus->sleepRadius() == _checkedRadius &&
        glm::length(focus->position() - _checkedAt) < kRecheckDistance)
        return;
    _sleepChecked = active;
    _stepsSinceSleepCheck = 0;
    if (active) {
        _checkedAt = focus->position();
        _checkedRadius = focus->sleepRadius();
    }
    bool changed = false;
    _anyAsleep = false;
    for (Rigidbody* b : _bodies) {
        bool awake = true;
        if (active) {
            awake = focus->KeepsAwake(BoxNow(b->_inWorld ? b->_rb.get() : nullptr, b->transform().position()),
                                      !b->_asleep);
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
                awake = focus->KeepsAwake(BoxNow(c->_object.get(), c->transform().position()), !c->_asleep);
            }
            if (awake == c->_asleep) {
                changed = true;
                c->_asleep = !awake;
            }
            _anyAsleep = _anyAsleep || c->_asleep;
        }
    // A joint rests only when both its ends do; until it is first built it stays awake.
    for (CharacterJoint* j : _joints) {
        if (!j->_constraint) continue;
        const bool asleep = j->_builtSelf->_asleep && (!j->_builtOther || j->_builtOther->_asleep);
        if (asleep == j->_asleep) continue;
        if (asleep) {
            _bt->world.removeConstraint(j->_constraint.get());
        } else {
            _bt->world.addConstraint(j->_constraint.get(), !j->_enableCollision);
        }
        j->_asleep = asleep;
    }
    if (!changed) return;
    _awakeBodies.clear();
    for (Rigidbody* b : _bodies)
        if (!b->_asleep) _awakeBodies.push_back(b);
    _awakeSolids.clear();
    for (Collider* c : _solids)
        if (!c->_asleep) _awakeSolids.push_back(c);
    _awakeTriggers.clear();
    for (Collider* c : _triggers)
        if (!c->_asleep) _awakeTriggers.push_back(c);
}

// A sleeping body is out of the simulation: a dynamic one keeps its velocity for when it wakes, a
// kinematic one stops feeding Bullet the velocity of its moves.
void PhysicsWorld::Doze(Rigidbody& b) {
    if (!b._inWorld) return;
    b._rb->forceActivationState(b._simulated ? DISABLE_SIMULATION : ISLAND_SLEEPING);
}

void PhysicsWorld::Wake(Rigidbody& b) {
    b._asleep = false;
    if (!b._inWorld) return;
    if (b._simulated) {
        b._rb->forceActivationState(ACTIVE_TAG);
        b._rb->setDeactivationTime(0);
    } else {
        b._rb->forceActivationState(DISABLE_DEACTIVATION);
        _woken.push_back(&b);
    }
}

// A kinematic body that woke has just been brought to where its animation took it; that jump is
// no motion, and must not hit what it now touches with the speed of a long journey.
void PhysicsWorld::SettleWoken() {
    for (Rigidbody* b : _woken)
        if (b->_inWorld && !b->_asleep) {
            b->_rb->setInterpolationWorldTransform(b->_rb->getWorldTransform());
            b->_rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
            b->_rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        }
    _woken.clear();
}

// ---- queries ------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit& hit, QueryTriggerInteraction triggers) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.f)) return false;
    const glm::vec3 dir = direction / length;
    const float reach = std::min(maxDistance, Physics::kMaxRayDistance);
    const bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    Sync(withTriggers);
    ClosestRay ray(layerMask, withTriggers);
    _bt->world.rayTest(bt::ToBt(origin), bt::ToBt(origin + dir * reach), ray);
    if (!ray.collider) return false;
    hit.distance = static_cast<float>(ray.m_closestHitFraction) * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = UnitOr(ScaledMeshNormal(*ray.m_collisionObject, ray.normal), -dir);
    hit.collider = ray.collider;
    hit.rigidbody = ray.collider->attachedRigidbody();
    hit.triangleIndex = ray.triangle;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.f)) return out;
    const glm::vec3 dir = direction / length;
    const float reach = std::min(maxDistance, Physics::kMaxRayDistance);
    const bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    Sync(withTriggers);
    AllRay ray(layerMask, withTriggers);
    _bt->world.rayTest(bt::ToBt(origin), bt::ToBt(origin + dir * reach), ray);
    out.reserve(ray.hits.size());
    for (const AllRay::Hit& h : ray.hits) {
        RaycastHit hit;
        hit.distance = static_cast<float>(h.fraction) * reach;
        hit.point = origin + dir * hit.distance;
        hit.normal = UnitOr(ScaledMeshNormal(*h.object, h.normal), -dir);
        hit.collider = h.collider;
        hit.rigidbody = h.collider->attachedRigidbody();
        hit.triangleIndex = h.triangle;
        out.push_back(hit);
    }
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    if (!(radius > 0.f)) return {};
    const bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    Sync(withTriggers);
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::ToBt(center)));
    OverlapProbe result(&probe, layerMask, withTriggers);
    _bt->world.contactTest(&probe, result);
    return std::move(result.found);
}

}  // namespace engine
