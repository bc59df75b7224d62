#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of the shapes that rays hit and triggers report. A collider joins the current physics world
// while it is enabled on an active object. Without a Rigidbody on its object or above it, it is
// static: it follows its Transform (a moving platform works) but nothing pushes it. Solid primitive
// colliders under a body become part of that body's shape; triggers and mesh colliders stay
// separate pieces that follow their Transform. The Transform's scale applies to the shape.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);
    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const { return _body; }
    // World box around the shape as physics sees it (collision margin included); a point at the
    // Transform while the collider is not in a world.
    Bounds bounds() const;
    int layer() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider();
    // The shape in the collider's own frame with the world scale applied, centred on ShapeCenter().
    // Null when there is nothing to collide with (an empty mesh).
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) = 0;
    virtual glm::vec3 ShapeCenter() const { return glm::vec3(0.f); }
    // For shapes whose source can change behind the collider's back (a mesh edited in place).
    virtual std::uint64_t ShapeVersion() const { return 0; }
    virtual bool CanJoinBody() const { return true; }
    // Setters call this so the world builds the shape again.
    void ShapeChanged();
    // Leaves the world now; derived destructors call it while their shape data still exists.
    void LeaveWorld();

    bool _tracksShapeVersion = false;

private:
    friend class PhysicsWorld;
    friend class BodySync;
    friend class TriggerTracker;

    PhysicsWorld* _world = nullptr;
    const Transform* _watched = nullptr;  // this object's Transform, cached for the per-query check
    Rigidbody* _body = nullptr;
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _object;  // colliders that are not part of a body's shape
    std::uint32_t _seenPose = 0;                 // the Transform's version when physics last took its pose
    glm::vec3 _seenScale{1.f};
    std::uint64_t _seenVersion = 0;
    bool _isTrigger = false;
    bool _wantsWorld = false;  // between OnEnable and OnDisable
    bool _registered = false;
    bool _dirty = false;
    bool _asleep = false;           // far from the activity focus: physics keeps its last pose
    bool _parked = false;           // its object waits in the resting world
    double _wakeDue = 0;            // asleep: the focus travel before which it cannot come in reach
    std::uint32_t _judgedPose = 0;  // asleep: the Transform's version when that was worked out
};

}  // namespace engine
