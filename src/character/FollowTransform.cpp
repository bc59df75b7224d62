/*
 * On each physics step the object takes the followed object's position and then stores its own
 * heading. CameraAngle serves that heading to callers that hold no reference to the component. The
 * constructor registers the newest instance in the engine's state, and Awake seeds the heading
 * before the first step.
 */
#include "character/FollowTransform.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"

namespace {

// The engine keeps the follower, so a new engine reads no angle from the last one's camera.
struct Follower {
    engine::Ref<FollowTransform> instance;
};

engine::Ref<FollowTransform>& Instance() { return engine::Engine::Current().State<Follower>().instance; }

}  // namespace

FollowTransform::FollowTransform() { Instance().Reset(this); }

float FollowTransform::CameraAngle() {
    const FollowTransform* follower = Instance().get();
    return follower ? follower->_cameraAngle : 0.f;
}

void FollowTransform::Awake() { _cameraAngle = transform().eulerAngles().y; }

void FollowTransform::FixedUpdate() {
    if (!IsFollow) return;
    engine::Transform& own = transform();
    if (const engine::Transform* followed = followTransform.get()) own.SetPosition(followed->position());
    if (fallowRotation) {
        const glm::vec3 euler = own.eulerAngles();
        // Only the yaw is put back, to the value stored last; pitch and roll stay as they are now.
        // With 90 stored and angles of (10, 120, 0), the result is (10, 90, 0).
        own.SetRotation(engine::Rotation::Euler(euler.x, _cameraAngle, euler.z));
    }
    _cameraAngle = own.eulerAngles().y;
}
