#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A sphere; under a non-uniform scale its radius follows the largest axis, as engines do.
class SphereCollider final : public Collider {
public:
    const glm::vec3& center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    float radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) override;
    glm::vec3 ShapeCenter() const override { return _center; }

private:
    glm::vec3 _center{0.f};
    float _radius = 0.5f;
};

}  // namespace engine
