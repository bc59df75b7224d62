/*
 * Runs ray and sphere queries against two Bullet collision worlds, the main one and the resting
 * one, passing a single callback object through both so that its state carries over. The callback
 * first turns away whole objects by layer mask and trigger flag, then maps each reported hit back
 * to a Collider and checks that collider by itself, since one body can hold parts on different
 * layers. The query then turns ray fractions into distances and corrects normals for mesh scale.
 * Nothing here moves colliders or joins waiting ones, so the caller has to bring Bullet up to date
 * first.
 */
#include "platform/physics/PhysicsQueries.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/physics/BulletScene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using bt::BodyOfObject;
using bt::ColliderOfObject;

namespace {

// Null for a shape that is not a compound and for an index outside it, including the -1 passed
// when a hit carries no shape info.
Collider* PartOfBody(const btCollisionObject* o, int childIndex) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape->isCompound()) return nullptr;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}
// Every collider's own shape carries the collider; triangles of a mesh do not, their object does.
Collider* ColliderOfWrapper(const btCollisionObjectWrapper* w) {
    if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
    return ColliderOfObject(w->getCollisionObject());
}

bool Accepts(const Collider& c, std::uint32_t mask, bool triggers) {
    if (c.isTrigger() && !triggers) return false;
    if ((mask & Physics::LayerBit(c.layer())) == 0) return false;
    // A collider destroyed or disabled inside a trigger handler leaves the world only after the step.
    return c.IsAlive() && c.isActiveAndEnabled();
}

// Skips the exact test against a body none of whose parts the query would take, such as a
// character's own ragdoll under its ground rays.
bool NeedsCollision(const btCollisionObject* o, std::uint32_t mask, bool triggers) {
    // An object with its own collider is settled here; for a body, one acceptable part lets the
    // whole object through, so the part actually hit must be checked again when its result
    // arrives.
    if (const Collider* c = ColliderOfObject(o)) return Accepts(*c, mask, triggers);
    const Rigidbody* b = BodyOfObject(o);
    if (!b) return false;
    for (const Collider* part : b->parts())
        if (Accepts(*part, mask, triggers)) return true;
    return false;
}

// Tries the object's own collider first, because only for a body does the reported index name a
// child shape.
Collider* ColliderOfRayHit(const btCollisionWorld::LocalRayResult& r) {
    if (Collider* c = ColliderOfObject(r.m_collisionObject)) return c;
    if (!BodyOfObject(r.m_collisionObject)) return nullptr;
    // Bullet reports the part of a compound as the "triangle" index of the hit.
    return PartOfBody(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
}

// Returns a world-space normal in both cases: one given in the object's frame is turned by the
// object's rotation. ScaledMeshNormal relies on this.
btVector3 HitNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    return normalInWorldSpace ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

// Gives an index only for a concave shape on a collider's own object. On a body the same Bullet
// field holds the number of the compound's child, which must not pass for a triangle, so the
// answer is -1.
int TriangleOf(const btCollisionWorld::LocalRayResult& r) {
    if (!ColliderOfObject(r.m_collisionObject) || !r.m_localShapeInfo) return -1;
    return r.m_collisionObject->getCollisionShape()->isConcave() ? r.m_localShapeInfo->m_triangleIndex : -1;
}

// A ray that sees only colliders on the mask's layers, triggers only when asked.
class MaskedRay : public btCollisionWorld::RayResultCallback {
public:
    MaskedRay(std::uint32_t mask, bool triggers) : _mask(mask), _triggers(triggers) {}

    // Replaces Bullet's own group and mask test without calling it, so only the layer mask, the
    // trigger flag and the collider's state decide what a ray may hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return NeedsCollision(static_cast<const btCollisionObject*>(proxy->m_clientObject), _mask, _triggers);
    }

protected:
    // The collider of a hit the mask lets through, else null.
    Collider* Accepted(const btCollisionWorld::LocalRayResult& r) const {
        Collider* c = ColliderOfRayHit(r);
        return c && Accepts(*c, _mask, _triggers) ? c : nullptr;
    }

private:
    std::uint32_t _mask;
    bool _triggers;
};

class ClosestRay final : public MaskedRay {
public:
    using MaskedRay::MaskedRay;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = Accepted(r);
        // A refused hit leaves the fraction as it was, so the ray is not shortened and can still
        // find what lies behind.
        if (!c) return m_closestHitFraction;
        // Lowering the fraction makes Bullet drop anything farther. It also carries into the
        // second world's test: after a hit at 0.4 in the first, only one nearer than 0.4 there
        // replaces it.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = HitNormal(r, normalInWorldSpace);
        triangle = TriangleOf(r);
        return r.m_hitFraction;
    }

    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
};

class AllRay final : public MaskedRay {
public:
    struct Hit {
        Collider* collider;
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 normal;
        int triangle;
    };

    using MaskedRay::MaskedRay;

    // Keeps the nearest hit of each collider; a mesh reports every triangle it crosses.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = Accepted(r);
        // The fraction stays at its initial 1 throughout this class; lowering it would make Bullet
        // leave out the farther colliders.
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        for (Hit& h : hits)
            if (h.collider == c) {
                // Hits come in no promised order, so a mesh crossed at 0.7 and later reported at
                // 0.3 has its entry replaced, while the reverse order leaves it alone.
                if (r.m_hitFraction < h.fraction)
                    h = Hit{c, r.m_collisionObject, r.m_hitFraction, HitNormal(r, normalInWorldSpace),
                            TriangleOf(r)};
                return m_closestHitFraction;
            }
        hits.push_back(
            Hit{c, r.m_collisionObject, r.m_hitFraction, HitNormal(r, normalInWorldSpace), TriangleOf(r)});
        return m_closestHitFraction;
    }

    std::vector<Hit> hits;
};

class OverlapProbe final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapProbe(const btCollisionObject* probe, std::uint32_t mask, bool triggers)
        : _probe(probe), _mask(mask), _triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return NeedsCollision(static_cast<const btCollisionObject*>(proxy->m_clientObject), _mask, _triggers);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points that are close but still apart, with a positive distance;
        // zero counts as touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the side that is not the probe is the
        // one found.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == _probe ? w1 : w0;
        Collider* c = ColliderOfWrapper(other);
        // One collider can yield several contact points, hence the search before it is added.
        if (c && Accepts(*c, _mask, _triggers) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }

    std::vector<Collider*> found;

private:
    const btCollisionObject* _probe;
    std::uint32_t _mask;
    bool _triggers;
};

// Bullet's unscaled triangle normal, turned into the scaled mesh's normal.
btVector3 ScaledMeshNormal(const btCollisionObject& o, const btVector3& normal) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (shape->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) return normal;
    const btVector3 s = shape->getLocalScaling();
    if (s.x() == s.y() && s.y() == s.z()) return normal;
    const btMatrix3x3& basis = o.getWorldTransform().getBasis();
    // The transpose undoes the rotation, the division applies the inverse scale in the mesh's own
    // frame, and the basis turns the result back to world space. With scale (2, 1, 1) a local
    // normal (0.6, 0.8, 0) becomes (0.3, 0.8, 0). That is no longer unit length, so callers pass
    // it through UnitOr.
    return basis * ((basis.transpose() * normal) / s);
}

// The fallback avoids dividing by a length near zero; both ray queries pass the reversed ray
// direction.
glm::vec3 UnitOr(const btVector3& v, const glm::vec3& fallback) {
    const glm::vec3 g = bt::ToGlm(v);
    const float length = glm::length(g);
    return length > 1e-12f ? g / length : fallback;
}
}  // namespace

bool PhysicsQueries::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             std::uint32_t layerMask, RaycastHit& hit, bool withTriggers) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(length > 1e-12f) || !(maxDistance > 0.f)) return false;
    const glm::vec3 dir = direction / length;
    const float reach = std::min(maxDistance, Physics::kMaxRayDistance);
    ClosestRay ray(layerMask, withTriggers);
    // Both tests share one callback, which makes the result the nearest hit across the two worlds.
    _bt.world.rayTest(bt::ToBt(origin), bt::ToBt(origin + dir * reach), ray);
    _bt.resting.rayTest(bt::ToBt(origin), bt::ToBt(origin + dir * reach), ray);
    // On a miss the caller's hit is left untouched.
    if (!ray.collider) return false;
    // Fractions are relative to the capped reach, not to maxDistance: with a reach of 50, a
    // fraction of 0.2 is 10 units.
    hit.distance = static_cast<float>(ray.m_closestHitFraction) * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = UnitOr(ScaledMeshNormal(*ray.m_collisionObject, ray.normal), -dir);
    hit.collider = ray.collider;
    hit.rigidbody = ray.collider->attachedRigidbody();
    hit.triangleIndex = ray.triangle;
    return true;
}

std::vector<RaycastHit> PhysicsQueries::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                   float maxDistance, std::uint32_t layerMask,
                                                   bool withTriggers) {
    std::vector<RaycastHit> out;
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.f)) return out;
    const glm::vec3 dir = direction / length;
    const float reach = std::min(maxDistance, Physics::kMaxRayDistance);
    AllRay ray(layerMask, withTriggers);
    // Hits from both worlds gather in one list, still unsorted and with at most one entry per
    // collider.
    _bt.world.rayTest(bt::ToBt(origin), bt::ToBt(origin + dir * reach), ray);
    _bt.resting.rayTest(bt::ToBt(origin), bt::ToBt(origin + dir * reach), ray);
    out.reserve(ray.hits.size());
    for (const AllRay::Hit& h : ray.hits) {
        RaycastHit hit;
        hit.distance = static_cast<float>(h.fraction) * reach;
        hit.point = origin + dir * hit.distance;
        hit.normal = UnitOr(ScaledMeshNormal(*h.object, h.normal), -dir);
        hit.collider = h.collider;
        hit.rigidbody = h.collider->attachedRigidbody();
        hit.triangleIndex = h.triangle;
        out.push_back(hit);
    }
    // Hits at equal distance end up in no particular order, as std::sort is not stable.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::vector<Collider*> PhysicsQueries::OverlapSphere(const glm::vec3& center, float radius,
                                                     std::uint32_t layerMask, bool withTriggers) {
    // Refuses a NaN radius too.
    if (!(radius > 0.f)) return {};
    btSphereShape sphere(radius);
    // The probe and its shape live on the stack and are never added to a world; they only have to
    // outlast the two contact tests.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::ToBt(center)));
    OverlapProbe result(&probe, layerMask, withTriggers);
    _bt.world.contactTest(&probe, result);
    _bt.resting.contactTest(&probe, result);
    // A member of a local object is not moved implicitly on return, so without std::move the list
    // would be copied.
    return std::move(result.found);
}

}  // namespace engine
