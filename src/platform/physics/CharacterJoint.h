#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class btConeTwistConstraint;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A ball joint with limits, for ragdoll limbs: it holds the Rigidbody on its own object to
// `connectedBody` (or to a fixed point in the world when that is null) at `anchor`, and limits how
// far the body twists about `axis` and swings away from it. The joint's frame is taken from the two
// bodies' poses when it first comes into being; limits are in degrees. A load above `breakForce`
// breaks the joint, and a broken joint is destroyed, as engines do.
class CharacterJoint final : public Component {
public:
    CharacterJoint();
    ~CharacterJoint() override;

    Rigidbody* connectedBody() const { return _connectedBody.get(); }
    void SetConnectedBody(Rigidbody* body);
    // In the object's own space.
    const glm::vec3& anchor() const { return _anchor; }
    void SetAnchor(const glm::vec3& anchor);
    const glm::vec3& axis() const { return _axis; }
    void SetAxis(const glm::vec3& axis);
    const glm::vec3& swingAxis() const { return _swingAxis; }
    void SetSwingAxis(const glm::vec3& axis);

    float lowTwistLimit() const { return _lowTwistLimit; }
    void SetLowTwistLimit(float degrees);
    float highTwistLimit() const { return _highTwistLimit; }
    void SetHighTwistLimit(float degrees);
    // About swingAxis.
    float swing1Limit() const { return _swing1Limit; }
    void SetSwing1Limit(float degrees);
    // About the axis square to both axis and swingAxis.
    float swing2Limit() const { return _swing2Limit; }
    void SetSwing2Limit(float degrees);

    // Newtons; infinite by default. Zero or less breaks the joint at the next step.
    float breakForce() const { return _breakForce; }
    void SetBreakForce(float force) { _breakForce = force; }
    float breakTorque() const { return _breakTorque; }
    void SetBreakTorque(float torque) { _breakTorque = torque; }
    bool enableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool value);
    bool broken() const { return _broken; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class BodySync;
    friend class JointSolver;
    void Changed(bool frames);

    Ref<Rigidbody> _connectedBody;
    bool _hasConnectedBody = false;
    glm::vec3 _anchor{0.f};
    glm::vec3 _axis{1.f, 0.f, 0.f};
    glm::vec3 _swingAxis{0.f, 1.f, 0.f};
    float _lowTwistLimit = -20.f;
    float _highTwistLimit = 70.f;
    float _swing1Limit = 40.f;
    float _swing2Limit = 40.f;
    float _breakForce = std::numeric_limits<float>::infinity();
    float _breakTorque = std::numeric_limits<float>::infinity();
    bool _enableCollision = false;

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btConeTwistConstraint> _constraint;
    Rigidbody* _builtSelf = nullptr;
    Rigidbody* _builtOther = nullptr;
    unsigned _builtSelfGeneration = 0;
    unsigned _builtOtherGeneration = 0;
    // The joint frame in each object's frame (unscaled), fixed when first built; in the world when
    // there is no connected body.
    glm::vec3 _framePositionSelf{0.f};
    glm::quat _frameRotationSelf{1.f, 0.f, 0.f, 0.f};
    glm::vec3 _framePositionOther{0.f};
    glm::quat _frameRotationOther{1.f, 0.f, 0.f, 0.f};
    bool _framesKnown = false;
    bool _rebuild = false;  // settings changed since the constraint was made
    bool _wantsWorld = false;
    bool _registered = false;
    bool _broken = false;
    bool _asleep = false;  // a body asleep: the constraint is out of the solver
};

}  // namespace engine
