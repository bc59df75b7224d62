#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/physics/RaycastHit.h"

namespace engine {

class BulletScene;
class Collider;

// Internal to the physics world: rays and overlap tests against Bullet as it stands. The world
// brings moved colliders up to date before it asks.
class PhysicsQueries {
public:
    explicit PhysicsQueries(BulletScene& bt) : _bt(bt) {}

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 std::uint32_t layerMask, RaycastHit& hit, bool withTriggers);
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       std::uint32_t layerMask, bool withTriggers);
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                         bool withTriggers);

private:
    BulletScene& _bt;
};

}  // namespace engine
