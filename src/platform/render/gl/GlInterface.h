#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/GlHeaders.h"
#include "platform/ui/UIMesh.h"

namespace engine {

class GlProgram;
class GlTextures;
class Texture;

// Draws the interface canvases over the final image. Every element's triangles are moved to screen
// pixels and gathered into batches; a batch ends only where the texture changes. Plain-colour
// elements use the white block of the font atlas, so labels and panels batch together.
class GlInterface {
public:
    GlInterface() = default;
    GlInterface(const GlInterface&) = delete;
    GlInterface& operator=(const GlInterface&) = delete;
    ~GlInterface();

    bool Init(std::string& error);
    void Render(GLuint framebuffer, int width, int height, GlTextures& textures, int& drawCalls,
                int& triangles);

private:
    struct Batch {
        const Texture* texture;
        std::size_t firstIndex;
        std::size_t indexCount;
    };
    // Returns false when the font atlas was wiped while building (the uvs are then stale).
    bool Build();

    std::unique_ptr<GlProgram> _program;
    GLuint _vao = 0, _vertices = 0, _indices = 0;
    UIMesh _element;
    std::vector<UIVertex> _allVertices;
    std::vector<std::uint32_t> _allIndices;
    std::vector<Batch> _batches;
};

}  // namespace engine
