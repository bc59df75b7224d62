#include "visuals/PathMeshPlacer.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "common/PathManager.h"
#include "platform/core/Transform.h"
#include "platform/path/PathMeshBender.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

namespace {
bool IsIdentity(const glm::mat3& m) { return m == glm::mat3(1.f); }
}  // namespace

void PathMeshPlacer::Start() {
    Place();
    UpdateMesh();
}

void PathMeshPlacer::Place() {
    const engine::BezierPathComponent* path = PathManager::CurrentPath();
    if (!path) return;
    const engine::PathFrame frame = path->GetFrameAtDistance(distance, engine::EndMode::Loop);
    // Unlike the vertices, the holder itself is placed along the unflattened right axis.
    transform().SetPosition(frame.point + frame.right * offset);
}

void PathMeshPlacer::UpdateMesh() {
    const engine::BezierPathComponent* path = PathManager::CurrentPath();
    if (!path || !referenceMesh) return;

    // The bender works in the path's own space; the holder's position is taken there too, and the
    // offsets from it are turned back into the world afterwards.
    const engine::Transform& pathTransform = path->transform();
    engine::PathMeshBender::Options options;
    options.distance = distance;
    options.zScale = zScale;
    options.offset = offset;
    options.heightOffset = meshYOffset;
    options.level = true;
    options.origin = pathTransform.InverseTransformPoint(transform().position());
    options.endMode = engine::EndMode::Loop;

    if (!_mesh) _mesh = std::make_shared<engine::Mesh>();
    engine::PathMeshBender::Bend(path->path, *referenceMesh, options, *_mesh);

    const glm::mat3 basis(pathTransform.localToWorldMatrix());
    if (!IsIdentity(basis)) {
        const glm::mat3 normalBasis = glm::transpose(glm::inverse(basis));
        for (glm::vec3& p : _mesh->positions) p = basis * p;
        for (glm::vec3& n : _mesh->normals) n = glm::normalize(normalBasis * n);
        _mesh->MarkChanged();
    }

    if (meshFilter) meshFilter->mesh = _mesh;
    // Setting the same mesh again is how the collider learns that its shape changed.
    if (meshCollider) meshCollider->SetSharedMesh(_mesh);
}
