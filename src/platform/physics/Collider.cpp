/*
 * Carries a collider's state between its component and the physics world. A change to the shape or
 * trigger flag marks it dirty, and enabling or disabling switches _wantsWorld; each then asks the
 * world to reconcile the collider, provided it has one. Without a world the flags simply wait
 * until OnEnable finds the current one.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() { LeaveWorld(); }

void Collider::LeaveWorld() {
    if (_world) _world->Forget(*this);
}

void Collider::SetIsTrigger(bool value) {
    if (_isTrigger == value) return;
    _isTrigger = value;
    ShapeChanged();
}

int Collider::layer() const { return gameObject().layer(); }

Bounds Collider::bounds() const {
    const Transform& t = transform();
    if (!_registered || !_shape) return Bounds{t.position(), glm::vec3(0.f)};
    // A part of a body sits where its own Transform is, so one formula serves both kinds.
    btVector3 lo, hi;
    // The shape already contains the scale, so the pose needs only position and rotation;
    // TransformPoint applies the scale to the centre offset.
    _shape->getAabb(bt::Pose(t.TransformPoint(ShapeCenter()), t.rotation()), lo, hi);
    return Bounds::FromMinMax(bt::ToGlm(lo), bt::ToGlm(hi));
}

void Collider::ShapeChanged() {
    _dirty = true;
    if (_world) _world->RequestCollider(*this);
}

void Collider::OnEnable() {
    _wantsWorld = true;
    // A world already joined is kept; the current one is looked up only when there is none.
    if (!_world && PhysicsWorld::HasCurrent()) _world = &PhysicsWorld::Current();
    if (_world) _world->RequestCollider(*this);
}

void Collider::OnDisable() {
    _wantsWorld = false;
    if (_world) _world->RequestCollider(*this);
}

void Collider::OnDestroy() {
    _wantsWorld = false;
    if (_world) _world->RequestCollider(*this);
}

}  // namespace engine
