/*
 * Passes static calls on to the current PhysicsWorld, so callers need not hold a world. HasCurrent
 * is asked first because Current dereferences its pointer unchecked. With no world, queries return
 * false or an empty list and setters do nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t layerMask, RaycastHit& hit, QueryTriggerInteraction triggers) {
    if (!PhysicsWorld::HasCurrent()) return false;
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

// Takes the hit ahead of the optional limits. When the result is false, hit keeps whatever the
// caller had in it.
bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    if (!PhysicsWorld::HasCurrent()) return {};
    return PhysicsWorld::Current().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    if (!PhysicsWorld::HasCurrent()) return {};
    return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask, triggers);
}

// With no world this is the value a new world starts with.
glm::vec3 Physics::gravity() {
    return PhysicsWorld::HasCurrent() ? PhysicsWorld::Current().gravity() : glm::vec3(0.f, -9.81f, 0.f);
}

// Without a world the value is dropped, not kept for the next world, which starts at (0, -9.81,
// 0).
void Physics::SetGravity(const glm::vec3& gravity) {
    if (PhysicsWorld::HasCurrent()) PhysicsWorld::Current().SetGravity(gravity);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld::HasCurrent()) PhysicsWorld::Current().SyncTransforms();
}

}  // namespace engine
