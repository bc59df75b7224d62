#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <vector>

#include "platform/physics/RaycastHit.h"

namespace engine {

class Collider;

// Queries against the current physics world. Without a world every query finds nothing.
// A layer mask has bit i set for layer i (GameObject::layer()).
class Physics {
public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Longer rays are cut to this length: past it float precision would blur hit distances.
    static constexpr float kMaxRayDistance = 10000.f;

    static std::uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

    // Nearest hit along the ray; false when nothing in the mask lies within maxDistance. Allocates
    // nothing.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        std::uint32_t layerMask, RaycastHit& hit,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, std::uint32_t layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // One hit per collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
        std::uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Colliders touching the sphere, each once.
    static std::vector<Collider*> OverlapSphere(
        const glm::vec3& center, float radius, std::uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);
    static void SyncTransforms();
};

}  // namespace engine
