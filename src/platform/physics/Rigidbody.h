#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/core/Component.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,          // newtons, spread over the next step
    Acceleration,   // like Force, ignoring mass
    Impulse,        // newton-seconds, at once
    VelocityChange  // metres per second, at once, ignoring mass
};

// Axes a body may not move along or turn about (values as game engines number them); combine with |.
struct RigidbodyConstraints {
    enum : unsigned {
        None = 0,
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation
    };
};

// A simulated body. Its shape is made of the solid primitive colliders on its object and on child
// objects that have no body of their own. A dynamic body moves by physics and writes its pose into
// the Transform after every step (moving the Transform by hand teleports it); a kinematic body
// follows its Transform and pushes dynamic ones.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return _mass; }
    // The solid colliders that make up the body's shape.
    const std::vector<Collider*>& parts() const { return _members; }
    void SetMass(float mass);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool value);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool value);
    // Off: the body touches nothing and fires no trigger (rays still see its colliders).
    bool detectCollisions() const { return _detectCollisions; }
    void SetDetectCollisions(bool value);
    float drag() const { return _drag; }
    void SetDrag(float drag) { _drag = drag < 0.f ? 0.f : drag; }
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag) { _angularDrag = drag < 0.f ? 0.f : drag; }
    unsigned constraints() const { return _constraints; }
    void SetConstraints(unsigned constraints);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // Radians per second about each world axis.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);
    glm::vec3 worldCenterOfMass() const;

    // Ignored on a kinematic body, as engines do.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `position` that falls off linearly to nothing at `radius` (no fall-off when
    // radius is 0); `upwardsModifier` lowers the apparent centre so bodies are also thrown up.
    void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class BodySync;
    friend class JointSolver;
    friend class TriggerTracker;
    friend class CharacterJoint;
    void Changed();
    bool Simulated() const;
    // 1 along the axes the body may use, 0 along frozen ones.
    static glm::vec3 LinearFactor(unsigned constraints);
    static glm::vec3 AngularFactor(unsigned constraints);

    float _mass = 1.f;
    float _drag = 0.f;
    float _angularDrag = 0.05f;
    unsigned _constraints = RigidbodyConstraints::None;
    bool _isKinematic = false;
    bool _useGravity = true;
    bool _detectCollisions = true;

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btRigidBody> _rb;
    std::unique_ptr<btCollisionShape> _emptyShape;
    std::unique_ptr<btCompoundShape> _compound;
    std::vector<Collider*> _members;  // the solid colliders that make up the shape
    glm::vec3 _centerOfMass{0.f};     // in the object's frame, unscaled
    std::uint32_t _seenPose = 0;      // the Transform's version when physics last took its pose
    glm::vec3 _velocity{0.f};         // held while not simulated
    glm::vec3 _angularVelocity{0.f};
    glm::vec3 _force{0.f};  // gathered until the next step
    glm::vec3 _torque{0.f};
    unsigned _generation = 0;  // changes whenever the Bullet body is rebuilt
    bool _wantsWorld = false;
    bool _registered = false;
    bool _inWorld = false;
    bool _simulated = false;  // in the Bullet world as a dynamic body
    bool _dirty = false;
    bool _asleep = false;           // far from the activity focus: neither stepped nor synced
    bool _parked = false;           // in Bullet's resting world rather than its dynamics world
    double _wakeDue = 0;            // asleep: the focus travel before which it cannot come in reach
    std::uint32_t _judgedPose = 0;  // asleep: the Transform's version when that was worked out
    bool _deferred = false;         // moved, its pose not yet given to Bullet: nothing has asked
    unsigned _tiedAt = 0;           // the joint pass that last found it holding a simulated body
};

}  // namespace engine
