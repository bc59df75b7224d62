#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/render/RenderGather.h"
#include "platform/render/gl/GlHeaders.h"
#include "platform/render/gl/GlTextures.h"

namespace engine {

class Camera;
class GlMeshes;
class GlProgram;
class GlInterface;
class Light;
class Material;
class Mesh;
class ParticleSystem;
class Renderer;

// What one frame cost the GPU side.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
    int renderers = 0;  // drawn after culling, per camera summed
    int particles = 0;
};

// The OpenGL ES 3.0 renderer, run by the engine after LateUpdate. Each frame: cameras with a target
// texture render first, then the screen cameras in depth order into the window's back buffer, graded
// by the top camera's post-process material (or unchanged); interface canvases draw over them. The
// caller swaps. Meshes that share a material draw as one instanced call; meshes only a few pixels
// across draw a coarse copy (see GlMeshes).
class GlRenderer final : public EngineSystem {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GL ES 3 context; false with a message when a shader does not build.
    bool Init(std::string& error);
    // The window's drawable size in pixels.
    void SetDrawableSize(int width, int height);
    void Render() override;
    // The frame just drawn (call before swapping), top row first, RGBA.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    const RenderStats& lastFrame() const { return _stats; }
    // How many times the interface's triangles were built (they are kept while nothing changes).
    std::uint64_t interfaceBuilds() const;

private:
    struct Item {
        GlProgram* program;
        const Material* material;
        const Mesh* mesh;
        const void* gpu;
        glm::mat4 model;
        float distance;
        int queue;
        int sortingOrder;
    };
    struct Group {
        std::size_t begin, end;
        int queue;
        float nearest;
    };
    struct Pass {
        glm::mat4 view, proj, viewProj;
        glm::vec3 position, right, up;
        glm::vec2 grade;
        int width, height;
        std::uint64_t stamp;
    };

    // The variant of a shader with these features, built on first use; null when it does not build.
    GlProgram* Program(std::string_view shaderName, unsigned features, std::string* error = nullptr);
    // The program for a material: its shader (Body for an unknown name) with the features it uses.
    GlProgram* ProgramFor(const Material& material);
    void RenderCamera(const Camera& camera, GLuint framebuffer, int width, int height, glm::vec2 grade);
    void Collect(const Camera& camera, const Pass& pass);
    void DrawItems(std::vector<Item>& items, const Pass& pass, bool blended);
    void DrawParticles(const Camera& camera, const Pass& pass);
    void BeginProgram(GlProgram& program, const Pass& pass);
    void ApplyMaterial(GlProgram& program, const Material& material);
    void Draw(GLenum mode, GLsizei count, GLsizei instances, bool indexed, int trianglesPerInstance);

    struct MaterialProgram {
        std::uint64_t version = 0;
        std::uint64_t globals = 0;
        GlProgram* program = nullptr;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::string, std::unique_ptr<GlProgram>, std::less<>> _programs;
    std::unordered_map<std::uint64_t, MaterialProgram> _materialPrograms;
    std::unique_ptr<GlInterface> _interface;
    std::unique_ptr<GlMeshes> _meshes;
    GlTextures _textures;
    GLuint _instanceBuffer = 0;
    GLuint _particleVao = 0, _particleCorners = 0;
    // The renderer's own materials, for renderers and particle systems that name none.
    std::unique_ptr<Material> _defaultMaterial, _defaultParticleMaterial;
    RenderGather _gather;
    std::vector<Item> _opaque, _blended, _ordered;
    std::vector<Group> _groups;
    std::vector<float> _instanceData;
    struct ParticleGroup {
        const Material* material = nullptr;
        std::vector<float> data;
    };
    std::vector<ParticleGroup> _particleGroups;
    GlProgram* _particleProgram = nullptr;
    std::vector<std::string> _warned;
    int _width = 0, _height = 0;
    std::uint64_t _frame = 0;
    std::uint64_t _passStamp = 0;
    int _trianglesSinceFlush = 0;
    bool _ready = false;
    RenderStats _stats;
};

}  // namespace engine
