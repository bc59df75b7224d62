#pragma once
#include <memory>

#include "platform/physics/Collider.h"

namespace engine {

class Mesh;

// Static triangle geometry from a Mesh (roads, ramps, walls). The collision tree is built once per
// mesh version: edit the mesh, call MarkChanged, and the next step or query sees the new shape.
// A mesh collider never becomes part of a body's shape; under a Rigidbody it still follows its
// Transform and reports the body as its attachedRigidbody.
class MeshCollider final : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) override;
    std::uint64_t ShapeVersion() const override;
    bool CanJoinBody() const override { return false; }

private:
    struct Tree;
    std::shared_ptr<Mesh> _mesh;
    std::unique_ptr<Tree> _tree;
};

}  // namespace engine
