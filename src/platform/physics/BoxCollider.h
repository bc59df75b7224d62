#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` centred on `center`, both in the object's own space.
class BoxCollider final : public Collider {
public:
    const glm::vec3& center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    const glm::vec3& size() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) override;
    glm::vec3 ShapeCenter() const override { return _center; }

private:
    glm::vec3 _center{0.f};
    glm::vec3 _size{1.f};
};

}  // namespace engine
