#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Transform;
}

// Copies another object's position every physics step while IsFollow is on; with fallowRotation
// it also holds its own heading where it was, whatever turned it in between.
class FollowTransform : public engine::Component {
public:
    engine::Ref<engine::Transform> followTransform;
    bool fallowRotation = false;
    bool IsFollow = false;  // scenes switch it on

    FollowTransform();
    // The heading (degrees) of the most recently constructed follower; 0 once it is gone.
    static float CameraAngle();

    void Awake() override;
    void FixedUpdate() override;

private:
    float _cameraAngle = 0.f;
};
