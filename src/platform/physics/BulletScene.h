#pragma once
// Internal to the physics world: Bullet's objects and the small helpers its parts share. Only
// physics sources include this; public headers never do.
#include <btBulletDynamicsCommon.h>

#include <glm/geometric.hpp>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"

namespace engine {

class Collider;
class Rigidbody;

namespace bt {

// What a Bullet collision object stands for (its user index; the user pointer is the component).
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;

constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kSensorGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;

inline Collider* ColliderOfObject(const btCollisionObject* o) {
    return o->getUserIndex() == kColliderTag ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
inline Rigidbody* BodyOfObject(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyTag ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}

inline btTransform ObjectPose(const Transform& t) { return Pose(t.position(), t.rotation()); }
inline btTransform Shift(const glm::vec3& by) { return btTransform(btQuaternion::getIdentity(), ToBt(by)); }

inline glm::vec3 ScaleOf(const glm::mat4& m) {
    return glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                     glm::length(glm::vec3(m[2])));
}

}  // namespace bt

// Bullet's world and what goes with it, shared by the world's parts.
class BulletScene {
public:
    BulletScene() = default;
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    // The objects whose broadphase boxes touch the box, resting ones included, into `out` (cleared
    // first). Allocates nothing once `out` and the walk's stack have grown to size.
    void GatherBox(const btVector3& lo, const btVector3& hi, std::vector<const btCollisionObject*>& out);
    // The same around a shape at a pose.
    void Gather(const btCollisionShape& shape, const btTransform& pose,
                std::vector<const btCollisionObject*>& out);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // What rests far from the activity focus waits here, out of every walk the step makes over the
    // world's objects; only queries and trigger searches look in. Its objects never pair.
    btDbvtBroadphase restingBroadphase;
    btCollisionWorld resting{&dispatcher, &restingBroadphase, &config};

private:
    btNodeStack _stack;
};

}  // namespace engine
