#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderGather.h"
#include "platform/render/gl/GlHeaders.h"

namespace engine {

class Mesh;

// GPU copies of meshes, rebuilt when a mesh's version changes. Meshes with the same vertices and
// triangles share one copy even when they are separate objects (every coin built by its own
// primitive call, say), so the renderer, which batches by copy, draws them all in one instanced
// call. Every vertex array also reads per-instance model and normal matrices from the shared
// instance buffer.
//
// A mesh that covers only a few pixels gets a coarse copy: its vertices merged on a grid whose
// cells stay under half a pixel on screen, so the picture does not change while a far character
// costs a few hundred triangles instead of thousands (a software rasteriser pays for every one).
class GlMeshes {
public:
    // Floats per instance: the model matrix, then the normal matrix as three columns.
    static constexpr int kInstanceFloats = 16 + 9;
    // A mesh this many pixels across (or more) draws from its full copy.
    static constexpr float kFullSize = RenderGather::kFullSize;

    struct Gpu {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        std::size_t vertexCount = 0;
    };

    explicit GlMeshes(GLuint instanceBuffer) : _instances(instanceBuffer) {}
    GlMeshes(const GlMeshes&) = delete;
    GlMeshes& operator=(const GlMeshes&) = delete;
    ~GlMeshes();

    // The copy to draw for a mesh whose longest side is about `pixels` pixels on screen (the full
    // one unless it is small); null for a mesh with nothing to draw.
    const Gpu* Get(const Mesh& mesh, std::uint64_t frame, float pixels = kFullSize);
    // Lets go of meshes not drawn in the last `frames` frames; a copy goes when no mesh uses it.
    void Collect(std::uint64_t frame, std::uint64_t frames = 300);
    // Copies on the GPU (fewer than meshes when some are alike).
    std::size_t copyCount() const { return _copies.size(); }

private:
    struct Copy {
        Gpu gpu;
        std::uint64_t hash = 0;
        int users = 0;
    };
    // Grid cells per side of the coarse copies, finest last.
    static constexpr int kCoarseGrids[] = {4, 8, 16};
    static constexpr int kCoarseLevels = 3;
    struct Entry {
        std::uint64_t version = 0;
        std::size_t vertexCount = 0;
        std::size_t indexCount = 0;
        std::uint64_t lastUsed = 0;
        Copy* copy = nullptr;
        // Built on first use; the full copy again where merging saved too little.
        Copy* coarse[kCoarseLevels] = {};
    };

    Copy* Coarse(const Mesh& mesh, Entry& entry, int level);
    Copy* Share(const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices);
    Copy* Find(std::uint64_t hash, const std::vector<float>& vertices,
               const std::vector<std::uint32_t>& indices);
    Copy* Upload(std::uint64_t hash, const std::vector<float>& vertices,
                 const std::vector<std::uint32_t>& indices);
    void Release(Copy* copy);
    void Release(Entry& entry);

    std::unordered_map<const Mesh*, Entry> _meshes;
    std::unordered_multimap<std::uint64_t, std::unique_ptr<Copy>> _copies;
    GLuint _instances;
};

}  // namespace engine
