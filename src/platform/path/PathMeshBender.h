#pragma once
#include <glm/vec3.hpp>
#include <memory>

#include "platform/path/BezierPath.h"
#include "platform/render/Mesh.h"

namespace engine {

// Bends a straight mesh laid along +z (x across, y up) along a path: the vertex (x, y, z) goes to
// point(t) + right(t) × (x + offset) + up(t) × (y + heightOffset) − origin, with
// t = distance + z × zScale, and its normal turns with the frame. Roads and their ground
// colliders are made this way, so the result must follow the path exactly.
class PathMeshBender {
public:
    struct Options {
        float distance = 0.f;      // path distance of mesh z = 0
        float zScale = 1.f;        // path distance per unit of mesh z
        float offset = 0.f;        // added to every x
        float heightOffset = 0.f;  // added to every y
        // Level placement: right with its height dropped (not renormalised) and world up, so the
        // piece never rolls with the path.
        bool level = false;
        glm::vec3 origin{0.f};  // subtracted from every vertex: the holder's world position
        EndMode endMode = EndMode::Loop;
    };

    // Options that stretch the source's z extent over d0..d1 of the path.
    static Options Between(const Mesh& source, float d0, float d1);

    // Writes into `out`, reusing its arrays: rebuilding a road in place allocates nothing once
    // the arrays are large enough. `out` must not be `source`.
    static void Bend(const BezierPath& path, const Mesh& source, const Options& options, Mesh& out);
    static std::shared_ptr<Mesh> Bend(const BezierPath& path, const Mesh& source, const Options& options);
};

}  // namespace engine
