#include "visuals/BlobShadow.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/FrameDrawing.h"
#include "platform/render/Renderer.h"

namespace {
// Casts start this far above the feet: a foot may dip into a road's surface in a stride.
constexpr float kCastAbove = 0.5f;
}  // namespace

bool BlobShadow::MayRestNow() const {
    const engine::Transform* at = feet.get();
    return _placed && at && at->position() == _lastFeet;
}

void BlobShadow::LateUpdate() {
    // Its ground ray, a query a frame for every moving body, is for the picture alone.
    const engine::FrameDrawing* drawing = engine::Engine::Current().FindState<engine::FrameDrawing>();
    if (!drawing || !drawing->drawn) return;
    engine::Transform* at = feet.get();
    engine::Renderer* renderer = disc.get();
    if (!at || !renderer) return;
    const glm::vec3 position = at->position();
    const float size = sizeFrom ? sizeFrom->localScale().x : 1.f;
    if (_placed && position == _lastFeet && size == _lastSize) return;
    _placed = true;
    _lastFeet = position;
    _lastSize = size;

    engine::RaycastHit hit;
    const bool ground =
        engine::Physics::Raycast(position + glm::vec3(0.f, kCastAbove, 0.f), glm::vec3(0.f, -1.f, 0.f),
                                 kCastAbove + reach, groundMask, hit);
    renderer->SetEnabled(ground);
    if (!ground) return;
    engine::Transform& self = transform();
    self.SetPosition(glm::vec3(position.x, hit.point.y + lift, position.z));
    self.SetLocalScale(glm::vec3(std::fabs(size)));
}
