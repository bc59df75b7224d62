#include "platform/physics/JointSolver.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using bt::Shift;

namespace {
// GetComponent<Rigidbody>() without its dynamic_cast: Rigidbody is final, so a type compare finds
// the same live component. Every joint asks this every step.
static_assert(std::is_final_v<Rigidbody>);
Rigidbody* BodyOn(const GameObject& object) {
    for (const auto& c : object.components())
        if (const Component& component = *c; typeid(component) == typeid(Rigidbody) && c->IsAlive())
            return static_cast<Rigidbody*>(c.get());
    return nullptr;
}
}  // namespace

JointSolver::JointSolver(PhysicsWorld& owner, BulletScene& bt) : _owner(owner), _bt(bt) {}

JointSolver::~JointSolver() {
    for (CharacterJoint* j : _joints) {
        Drop(*j);
        j->_registered = false;
        j->_world = nullptr;
    }
    // Pending joints may never have been registered, so the loop above can miss them.
    for (CharacterJoint* j : _pending) j->_world = nullptr;
}

bool JointSolver::FlushPending() {
    if (_pending.empty()) return false;
    std::vector<CharacterJoint*> joints;
    // The list is emptied before the work starts. A joint deferred twice does no harm, since
    // Reconcile checks _registered before adding it.
    joints.swap(_pending);
    for (CharacterJoint* j : joints) Reconcile(*j);
    return true;
}

void JointSolver::Reconcile(CharacterJoint& j) {
    if (!j._wantsWorld || !j.IsAlive()) {
        if (j._registered) {
            Drop(j);
            std::erase(_joints, &j);
            std::erase(_awakeJoints, &j);
            j._registered = false;
        }
        j._world = nullptr;
        return;
    }
    // The constraint itself is made at the next step, once both bodies are there.
    if (!j._registered) {
        j._registered = true;
        _joints.push_back(&j);
        _awakeStale = true;
    }
}

void JointSolver::Forget(CharacterJoint& j) {
    std::erase(_pending, &j);
    Drop(j);
    std::erase(_joints, &j);
    std::erase(_awakeJoints, &j);
    j._registered = false;
    j._world = nullptr;
}

void JointSolver::Drop(CharacterJoint& j) {
    if (j._constraint) {
        if (!j._asleep) _bt.world.removeConstraint(j._constraint.get());
        j._constraint.reset();
    }
    if (j._asleep) _awakeStale = true;
    j._asleep = false;
    j._builtSelf = j._builtOther = nullptr;
}

// Compares with the bodies the constraint was built on, not the current settings, because those
// are the ones Bullet refers to. The joints stay registered with their frames, so Prepare can
// build them again.
void JointSolver::DropJointsOf(const Rigidbody& b) {
    for (CharacterJoint* j : _joints)
        if (j->_constraint && (j->_builtSelf == &b || j->_builtOther == &b)) Drop(*j);
}

void JointSolver::Break(CharacterJoint& j) {
    Drop(j);
    j._broken = true;
    if (Engine::HasCurrent()) Engine::Current().Destroy(j);
}

void JointSolver::RefreshAwake() {
    if (!_awakeStale) return;
    _awakeStale = false;
    _awakeJoints.clear();
    for (CharacterJoint* j : _joints)
        if (!j->_asleep) _awakeJoints.push_back(j);
}

void JointSolver::Prepare(float dt) {
    auto ready = [this](const Rigidbody* b) {
        return b && b->_registered && b->_inWorld && b->_world == &_owner;
    };
    RefreshAwake();
    ++_pass;
    for (std::size_t i = 0; i < _awakeJoints.size(); ++i) {
        CharacterJoint& j = *_awakeJoints[i];
        if (j._broken || j._asleep) continue;
        if (j._breakForce <= 0.f || j._breakTorque <= 0.f) {
            Break(j);
            continue;
        }
        Rigidbody* self = BodyOn(j.gameObject());
        if (!ready(self)) self = nullptr;
        Rigidbody* other = j._hasConnectedBody ? j._connectedBody.get() : nullptr;
        // A connected body that is gone or switched off leaves the joint slack, not pinned to the world.
        const bool otherReady = !j._hasConnectedBody || ready(other);
        if (j._constraint && (j._rebuild || !self || !otherReady || j._builtSelf != self ||
                              j._builtOther != other || self->_generation != j._builtSelfGeneration ||
                              (other && other->_generation != j._builtOtherGeneration)))
            Drop(j);
        if (!j._constraint && self && otherReady) Build(j, *self, other);
        if (j._constraint) {
            const float limit = std::min(j._breakForce, j._breakTorque);
            j._constraint->setBreakingImpulseThreshold(std::isinf(limit) ? SIMD_INFINITY : limit * dt);
            // The solver reads a kinematic end's motion only when the other end can be moved by it.
            Rigidbody* a = j._builtSelf;
            Rigidbody* b = j._builtOther;
            if (!j._asleep && a && b && a->_simulated != b->_simulated)
                (a->_simulated ? b : a)->_tiedAt = _pass;
        }
    }
}

void JointSolver::Build(CharacterJoint& j, Rigidbody& self, Rigidbody* other) {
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
    // A resting body waits outside Bullet's world, where no constraint may reach it: the joint rests
    // with it, built from where both stand now, as it would have been had they worked.
    if (self._parked || (other && other->_parked)) {
        j._asleep = true;
        _awakeStale = true;
    } else {
        _bt.world.addConstraint(j._constraint.get(), !j._enableCollision);
    }
    j._builtSelf = &self;
    j._builtOther = other;
    j._rebuild = false;
    j._builtSelfGeneration = self._generation;
    j._builtOtherGeneration = other ? other->_generation : 0;
}

void JointSolver::CollectBroken() {
    RefreshAwake();
    for (std::size_t i = 0; i < _awakeJoints.size(); ++i) {
        CharacterJoint& j = *_awakeJoints[i];
        if (j._constraint && !j._asleep && !j._constraint->isEnabled()) Break(j);
    }
}

// A joint rests as soon as either end does: a resting body is out of Bullet's world, and a
// constraint on it would pull on a body the solver no longer knows. Until it is first built it
// stays awake.
void JointSolver::UpdateSleep() {
    for (CharacterJoint* j : _joints) {
        if (!j->_constraint) continue;
        const bool asleep = j->_builtSelf->_asleep || (j->_builtOther && j->_builtOther->_asleep);
        if (asleep == j->_asleep) continue;
        if (asleep) {
            _bt.world.removeConstraint(j->_constraint.get());
        } else {
            _bt.world.addConstraint(j->_constraint.get(), !j->_enableCollision);
        }
        j->_asleep = asleep;
        _awakeStale = true;
    }
}

}  // namespace engine
