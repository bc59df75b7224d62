/*
 * Holds a joint's settings and tells the physics world when they change; the Bullet constraint is
 * built elsewhere. Setters go through Changed, which marks the joint for rebuilding and, if it has
 * a world, hands it over to be reconciled. Enabling, disabling and destroying only switch
 * _wantsWorld and make the same request.
 */
#include "platform/physics/CharacterJoint.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
    if (_world) _world->Forget(*this);
}

void CharacterJoint::Changed(bool frames) {
    // Anchor, axes and connected body define the joint frame, so it is taken again from the
    // current poses. New limits keep the old frame and with it the rest pose.
    if (frames) _framesKnown = false;
    _rebuild = true;
    if (_world) _world->RequestJoint(*this);
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
    _connectedBody.Reset(body);
    // Kept apart from the reference, so that a body that has since gone is not mistaken for a
    // joint to the world.
    _hasConnectedBody = body != nullptr;
    Changed(true);
}

void CharacterJoint::SetAnchor(const glm::vec3& anchor) {
    _anchor = anchor;
    Changed(true);
}

void CharacterJoint::SetAxis(const glm::vec3& axis) {
    _axis = axis;
    Changed(true);
}

void CharacterJoint::SetSwingAxis(const glm::vec3& axis) {
    _swingAxis = axis;
    Changed(true);
}

void CharacterJoint::SetLowTwistLimit(float degrees) {
    _lowTwistLimit = degrees;
    Changed(false);
}

void CharacterJoint::SetHighTwistLimit(float degrees) {
    _highTwistLimit = degrees;
    Changed(false);
}

void CharacterJoint::SetSwing1Limit(float degrees) {
    _swing1Limit = degrees;
    Changed(false);
}

void CharacterJoint::SetSwing2Limit(float degrees) {
    _swing2Limit = degrees;
    Changed(false);
}

void CharacterJoint::SetEnableCollision(bool value) {
    if (value == _enableCollision) return;
    _enableCollision = value;
    Changed(false);
}

void CharacterJoint::OnEnable() {
    _wantsWorld = true;
    if (!_world && PhysicsWorld::HasCurrent()) _world = &PhysicsWorld::Current();
    if (_world) _world->RequestJoint(*this);
}

void CharacterJoint::OnDisable() {
    _wantsWorld = false;
    if (_world) _world->RequestJoint(*this);
}

void CharacterJoint::OnDestroy() {
    _wantsWorld = false;
    if (_world) _world->RequestJoint(*this);
}

}  // namespace engine
