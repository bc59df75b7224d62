#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Mesh;
class MeshCollider;
class MeshFilter;
}  // namespace engine

// Bends a straight reference mesh (a road piece, a rail, a wall) along the level path and hands
// the result to its display and its collider, so what the hero sees is what it runs on. The
// reference mesh's z runs along the path; its x is sideways and y is up, kept level with the
// ground. The bent vertices are relative to the placer, whose own rotation and scale are taken
// to be identity; the path object is expected to stand upright and unscaled.
class PathMeshPlacer : public engine::Component {
public:
    std::shared_ptr<const engine::Mesh> referenceMesh;
    engine::Ref<engine::MeshFilter> meshFilter;
    engine::Ref<engine::MeshCollider> meshCollider;
    float zScale = 1.f;    // path distance per unit of mesh z
    float distance = 0.f;  // path distance of mesh z = 0
    float offset = 0.f;
    float meshYOffset = 0.f;

    // The bent copy; null until the mesh was first built.
    const std::shared_ptr<engine::Mesh>& BentMesh() const { return _mesh; }

    // Rebuilds the bent copy in place (no new mesh after the first build). Needs a current path
    // and a reference mesh; without either nothing changes.
    void UpdateMesh();

    void Start() override;

private:
    void Place();

    std::shared_ptr<engine::Mesh> _mesh;
};
