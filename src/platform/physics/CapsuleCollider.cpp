/*
 * Turns a capsule's local size and axis into a Bullet shape under the object's scale; each setter
 * stores its value and calls ShapeChanged so that the shape is made again.
 */
#include "platform/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    _direction = std::clamp(axis, 0, 2);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale) {
    const glm::vec3 s = glm::abs(scale);
    const int a = _direction;
    const float along = s[a];
    // Scale along the axis stretches the length, and the larger of the other two scales the
    // radius. With axis 1, radius 0.5, height 2 and scale (2, 3, 1), the radius becomes 1 and the
    // straight part 6 - 2 = 4.
    const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    const float radius = std::max(std::abs(_radius) * across, 1e-4f);
    // Bullet measures the straight part only.
    const float straight = std::max(std::abs(_height) * along - 2.f * radius, 0.f);
    if (a == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
    if (a == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
    return std::make_unique<btCapsuleShape>(radius, straight);
}

}  // namespace engine
