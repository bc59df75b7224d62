#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

// Sends the image of the camera on its object through `material` on its way to the screen while
// `isEnable` is on (and the component enabled); otherwise the image reaches the screen unchanged.
// Follows `isEnable` and `material` from frame to frame.
class CameraPostProcess : public engine::Component {
public:
    std::shared_ptr<engine::Material> material;
    bool isEnable = true;

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Apply(bool on);

    engine::Ref<engine::Camera> _camera;
    const engine::Material* _applied = nullptr;
};
