#pragma once
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;

// Whether a query sees trigger colliders. Ground rays and most game queries ignore them.
enum class QueryTriggerInteraction { Ignore, Collide };

// What a ray struck. The pointers are valid for the rest of this frame only: keep a Ref to the
// collider to hold on to it.
struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};  // unit length, facing the ray's origin
    float distance = 0.f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with, or null
    int triangleIndex = -1;          // for mesh colliders
};

}  // namespace engine
