/*
 * Holds a body's settings and motion on the engine side and passes them to a Bullet body once one
 * is simulated. Setters that alter how the body is built mark it dirty and ask the physics world
 * for an update, while velocities go straight to Bullet, or into fields until it simulates. Forces
 * and torques gather in fields for the next step, and impulses act at once. The enable and disable
 * hooks only record whether the body wants to be in the world and then send the same request.
 */
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (_world) _world->Forget(*this);
}

// The flag is set even without a world, so a change made before the first OnEnable is still
// recorded.
void Rigidbody::Changed() {
    _dirty = true;
    if (_world) _world->RequestBody(*this);
}

// True only for a dynamic body in the Bullet world. For a kinematic or disabled one, the velocity
// accessors use the stored fields instead.
bool Rigidbody::Simulated() const { return _rb && _inWorld && _simulated; }

void Rigidbody::SetMass(float mass) {
    // The floor keeps the division by mass in AddForce finite when the mass is given as zero or
    // negative.
    mass = std::max(mass, 1e-7f);
    if (mass == _mass) return;
    _mass = mass;
    Changed();
}

void Rigidbody::SetIsKinematic(bool value) {
    if (value == _isKinematic) return;
    _isKinematic = value;
    Changed();
}

void Rigidbody::SetUseGravity(bool value) {
    if (value == _useGravity) return;
    _useGravity = value;
    Changed();
}

void Rigidbody::SetDetectCollisions(bool value) {
    if (value == _detectCollisions) return;
    _detectCollisions = value;
    Changed();
}

void Rigidbody::SetConstraints(unsigned constraints) {
    if (constraints == _constraints) return;
    _constraints = constraints;
    Changed();
}

glm::vec3 Rigidbody::LinearFactor(unsigned c) {
    return glm::vec3((c & RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                     (c & RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                     (c & RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f);
}
glm::vec3 Rigidbody::AngularFactor(unsigned c) {
    return glm::vec3((c & RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                     (c & RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                     (c & RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f);
}

glm::vec3 Rigidbody::velocity() const {
    return Simulated() ? bt::ToGlm(_rb->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    // Frozen axes are zeroed before the value is stored or applied, so both paths obey the
    // constraints.
    const glm::vec3 v = velocity * LinearFactor(_constraints);
    if (!Simulated()) {
        _velocity = v;
        return;
    }
    _rb->setLinearVelocity(bt::ToBt(v));
    // Bullet does not move a sleeping body, so a new velocity needs a wake-up to show.
    _rb->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return Simulated() ? bt::ToGlm(_rb->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    const glm::vec3 w = velocity * AngularFactor(_constraints);
    if (!Simulated()) {
        _angularVelocity = w;
        return;
    }
    _rb->setAngularVelocity(bt::ToBt(w));
    _rb->activate(true);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * _centerOfMass;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (_isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            _force += force;
            break;
        case ForceMode::Acceleration:
            // Scaled by mass so that the later division cancels it: an acceleration of 3 on a mass
            // of 2 gathers a force of 6.
            _force += force * _mass;
            break;
        case ForceMode::Impulse:
            // Goes through SetVelocity, which applies the constraints and also works before the
            // body simulates. An impulse of 6 on a mass of 2 adds 3 to the velocity.
            SetVelocity(velocity() + force / _mass);
            break;
        case ForceMode::VelocityChange:
            SetVelocity(velocity() + force);
            break;
    }
    if (Simulated()) _rb->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (_isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            _torque += torque;
            break;
        case ForceMode::Acceleration:
            // The inertia comes from the Bullet body, so without a simulated one this mode adds
            // nothing.
            if (Simulated()) {
                // The torque that gives this angular acceleration: I * alpha in the body's frame.
                const btMatrix3x3& r = _rb->getWorldTransform().getBasis();
                // The transpose of a rotation is its inverse, so this turns the torque into the
                // body's frame, where the inertia is a plain per-axis product.
                const btVector3 local = (r.transpose() * bt::ToBt(torque)) * _rb->getLocalInertia();
                _torque += bt::ToGlm(r * local);
            }
            break;
        case ForceMode::Impulse:
            if (Simulated()) _rb->applyTorqueImpulse(bt::ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            SetAngularVelocity(angularVelocity() + torque);
            break;
    }
    if (Simulated()) _rb->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    const glm::vec3 center = worldCenterOfMass();
    const float distance = glm::length(center - position);
    if (radius > 0.f && distance > radius) return;
    // With a force of 100 and a radius of 10, a body 2.5 away gets a falloff of 0.75 and a push of
    // 75.
    const float falloff = radius > 0.f ? 1.f - distance / radius : 1.f;
    // Only the direction uses the lowered centre; range and falloff were measured from the real
    // position.
    glm::vec3 away = center - (position - glm::vec3(0.f, upwardsModifier, 0.f));
    const float length = glm::length(away);
    // A centre of mass right at the blast has no direction to normalize, so it is pushed straight
    // up.
    away = length > 1e-6f ? away / length : glm::vec3(0.f, 1.f, 0.f);
    AddForce(away * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const { return Simulated() && !_rb->isActive(); }

void Rigidbody::WakeUp() {
    if (Simulated()) _rb->activate(true);
}

void Rigidbody::OnEnable() {
    _wantsWorld = true;
    // The world found here is kept, so later requests and the destructor reach the same one.
    if (!_world && PhysicsWorld::HasCurrent()) _world = &PhysicsWorld::Current();
    if (_world) _world->RequestBody(*this);
}

void Rigidbody::OnDisable() {
    _wantsWorld = false;
    if (_world) _world->RequestBody(*this);
}

void Rigidbody::OnDestroy() {
    _wantsWorld = false;
    if (_world) _world->RequestBody(*this);
}

}  // namespace engine
