#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/render/Mesh.h"

namespace engine {

// The collision tree of one mesh version, unscaled; the world's shape wraps it with the scale so a
// scale change does not rebuild the tree. Bullet reads the arrays in place, so they live here.
struct MeshCollider::Tree {
    const Mesh* mesh = nullptr;
    std::uint64_t version = 0;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;  // null for a mesh with nothing to collide with
};

namespace {
std::string TriangleError(const Mesh& mesh) {
    if (mesh.indices.size() % 3 != 0)
        return "index count " + std::to_string(mesh.indices.size()) + " is not a multiple of 3";
    for (std::uint32_t i : mesh.indices)
        if (i >= mesh.positions.size())
            return "index " + std::to_string(i) + " is past its " + std::to_string(mesh.positions.size()) +
                   " vertices";
    return {};
}
}  // namespace

MeshCollider::MeshCollider() { _tracksShapeVersion = true; }

// The world's shape points into the tree, so leave the world before the tree goes.
MeshCollider::~MeshCollider() { LeaveWorld(); }

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    ShapeChanged();
}

std::uint64_t MeshCollider::ShapeVersion() const { return _mesh ? _mesh->version() : 0; }

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const glm::vec3& scale) {
    if (!_mesh) return nullptr;
    // The world has already dropped any shape made from the previous tree.
    if (!_tree || _tree->mesh != _mesh.get() || _tree->version != _mesh->version()) {
        auto tree = std::make_unique<Tree>();
        tree->mesh = _mesh.get();
        tree->version = _mesh->version();
        // Only positions and triangles matter here; a mesh that renders oddly can still collide.
        std::string error = TriangleError(*_mesh);
        if (!error.empty()) {
            Log::Error("MeshCollider on '" + gameObject().name() + "': mesh '" + _mesh->name +
                       "' cannot collide: " + error);
        } else if (_mesh->triangleCount() > 0) {
            tree->vertices.reserve(_mesh->positions.size() * 3);
            for (const glm::vec3& p : _mesh->positions)
                tree->vertices.insert(tree->vertices.end(), {p.x, p.y, p.z});
            const std::size_t count = _mesh->triangleCount() * 3;
            tree->indices.assign(_mesh->indices.begin(),
                                 _mesh->indices.begin() + static_cast<std::ptrdiff_t>(count));
            tree->arrays = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(_mesh->triangleCount()), tree->indices.data(),
                static_cast<int>(3 * sizeof(int)), static_cast<int>(_mesh->positions.size()),
                tree->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            tree->shape = std::make_unique<btBvhTriangleMeshShape>(tree->arrays.get(), true, true);
        }
        _tree = std::move(tree);
    }
    if (!_tree->shape) return nullptr;
    glm::vec3 s = scale;
    for (int i = 0; i < 3; ++i)
        if (std::abs(s[i]) < 1e-4f) s[i] = s[i] < 0.f ? -1e-4f : 1e-4f;
    return std::make_unique<btScaledBvhTriangleMeshShape>(_tree->shape.get(), bt::ToBt(s));
}

}  // namespace engine
