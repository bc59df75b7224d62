#pragma once
#include <cstdint>
#include <unordered_map>

#include "render/gl/GlHeaders.h"

namespace engine {

class Mesh;

// GPU copies of meshes: one vertex array per mesh, rebuilt when the mesh's version changes. Every
// array also reads per-instance model matrices from the shared instance buffer, so a mesh drawn
// many times is one call.
class GlMeshes {
public:
    struct Gpu {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        std::uint64_t version = 0;
        std::size_t vertexCount = 0;
        std::uint64_t lastUsed = 0;
    };

    explicit GlMeshes(GLuint instanceBuffer) : _instances(instanceBuffer) {}
    GlMeshes(const GlMeshes&) = delete;
    GlMeshes& operator=(const GlMeshes&) = delete;
    ~GlMeshes();

    // Null for a mesh with nothing to draw.
    const Gpu* Get(const Mesh& mesh, std::uint64_t frame);
    void Collect(std::uint64_t frame, std::uint64_t frames = 300);

private:
    static void Free(Gpu& g);
    std::unordered_map<const Mesh*, Gpu> _meshes;
    GLuint _instances;
};

}  // namespace engine
