#include "platform/physics/BulletScene.h"

namespace engine {

namespace {
// Collects the objects of broadphase leaves, as the broadphase's own box test does, but walking
// with a stack that is kept between calls.
class GatherObjects final : public btDbvt::ICollide {
public:
    explicit GatherObjects(std::vector<const btCollisionObject*>& out) : _out(out) {}
    void Process(const btDbvtNode* leaf) override {
        _out.push_back(
            static_cast<const btCollisionObject*>(static_cast<btDbvtProxy*>(leaf->data)->m_clientObject));
    }

private:
    std::vector<const btCollisionObject*>& _out;
};
}  // namespace

void BulletScene::GatherBox(const btVector3& lo, const btVector3& hi,
                            std::vector<const btCollisionObject*>& out) {
    out.clear();
    GatherObjects gather(out);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (btDbvtBroadphase* tree : {&broadphase, &restingBroadphase})
        for (btDbvt& set : tree->m_sets) set.collideTVNoStackAlloc(set.m_root, box, _stack, gather);
}

void BulletScene::Gather(const btCollisionShape& shape, const btTransform& pose,
                         std::vector<const btCollisionObject*>& out) {
    btVector3 lo, hi;
    shape.getAabb(pose, lo, hi);
    GatherBox(lo, hi, out);
}

}  // namespace engine
