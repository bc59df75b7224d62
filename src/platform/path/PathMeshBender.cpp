/*
 * Lays a straight mesh along a path by taking a path frame for each vertex and rebuilding its
 * position and normal from it. Between works out options that fit a mesh to a stretch of path, and
 * Bend applies them. Vertices are bent independently, so the result curves only where the source
 * has vertices along z.
 */
#include "platform/path/PathMeshBender.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

PathMeshBender::Options PathMeshBender::Between(const Mesh& source, float d0, float d1) {
    Options o;
    float zMin = 0.f, zMax = 0.f;
    if (!source.positions.empty()) {
        zMin = zMax = source.positions.front().z;
        for (const glm::vec3& p : source.positions) {
            zMin = std::min(zMin, p.z);
            zMax = std::max(zMax, p.z);
        }
    }
    const float depth = zMax - zMin;
    // A mesh without depth or vertices keeps scale 1 instead of dividing by zero.
    o.zScale = depth > 0.f ? (d1 - d0) / depth : 1.f;
    // Puts zMin at d0: z from -2 to 2 over 10..18 gives scale 2 and distance 14, so the ends land
    // on 10 and 18.
    o.distance = d0 - zMin * o.zScale;
    return o;
}

void PathMeshBender::Bend(const BezierPath& path, const Mesh& source, const Options& o, Mesh& out) {
    const std::size_t n = source.positions.size();
    // Any count other than one normal per vertex leaves the output without normals.
    const bool withNormals = source.normals.size() == n;
    out.name = source.name;
    out.positions.resize(n);
    out.normals.resize(withNormals ? n : 0);
    out.uvs.assign(source.uvs.begin(), source.uvs.end());
    out.colors.assign(source.colors.begin(), source.colors.end());
    out.indices.assign(source.indices.begin(), source.indices.end());

    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3& v = source.positions[i];
        const PathFrame f = path.GetFrameAtDistance(o.distance + v.z * o.zScale, o.endMode);
        glm::vec3 right = f.right, up = f.up;
        if (o.level) {
            right.y = 0.f;
            up = glm::vec3(0, 1, 0);
        }
        out.positions[i] = f.point + right * (v.x + o.offset) + up * (v.y + o.heightOffset) - o.origin;
        if (!withNormals) continue;
        // Normals go through the inverse transpose of the local map (right, up, tangent × zScale):
        // its columns are the pairwise cross products, which stays right when the level placement
        // makes the basis neither square nor unit.
        const glm::vec3 forward = f.tangent * o.zScale;
        const glm::vec3 nx = glm::cross(up, forward), ny = glm::cross(forward, right),
                        nz = glm::cross(right, up);
        const float det = glm::dot(right, nx);
        const glm::vec3& sn = source.normals[i];
        glm::vec3 bent = sn.x * nx + sn.y * ny + sn.z * nz;
        // The cross products carry the determinant as a factor, so a negative one, as from a
        // negative zScale, would leave normals pointing inward.
        if (det < 0.f) bent = -bent;
        const float len = glm::length(bent);
        out.normals[i] = len > 1e-12f ? bent / len : up;
    }
    out.MarkChanged();
}

std::shared_ptr<Mesh> PathMeshBender::Bend(const BezierPath& path, const Mesh& source,
                                           const Options& options) {
    auto mesh = std::make_shared<Mesh>();
    Bend(path, source, options, *mesh);
    return mesh;
}

}  // namespace engine
