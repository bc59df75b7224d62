#pragma once
#include <cstdint>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

// The soft disc under a body. It lies on whatever ground is below the body's feet, grows with
// the body (a giant's hips carry its size) and goes out over a gap, where nothing is below to
// catch it. It looks for the ground only when the body has moved, so bodies standing still cost
// nothing.
class BlobShadow : public engine::Component {
public:
    static constexpr bool kRestsWhenFar = true;

    std::uint32_t groundMask = 0;
    engine::Ref<engine::Renderer> disc;
    engine::Ref<engine::Transform> feet;      // where the body stands
    engine::Ref<engine::Transform> sizeFrom;  // whose local scale the disc takes
    float lift = 0.03f;                       // above the ground, so the two never flicker
    float reach = 1.5f;                       // how far below the feet ground still catches it

    void LateUpdate() override;

protected:
    bool MayRestNow() const override;

private:
    glm::vec3 _lastFeet{0.f};
    float _lastSize = 0.f;
    bool _placed = false;
};
