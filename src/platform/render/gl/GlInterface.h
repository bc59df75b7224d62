#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/GlHeaders.h"
#include "platform/ui/UIMesh.h"

namespace engine {

class Canvas;
class Font;
class GlProgram;
class GlTextures;
class Graphic;
class Texture;
class Transform;

// Draws the interface canvases over the final image. Every element's triangles are moved to screen
// pixels and gathered into batches; a batch ends only where the texture changes. Plain-colour
// elements use the white block of the font atlas, so labels and panels batch together, except where
// a run of them covers a large part of the screen (a backdrop): such a run draws on its own without
// the texture, since on a software rasteriser the fetch on every pixel costs more than a draw call.
//
// An opaque plain rectangle over the whole screen (a result screen's backdrop) hides everything
// drawn before it: the interface then draws from it on, and says so (coversScreen), so that the
// renderer leaves out the scene's cameras too. On a software rasteriser the hidden scene costs
// more than the whole screen of interface over it.
//
// The triangles are built again only when the interface changed (UIChanges), the font or its atlas
// did, the picture's size did, or a drawn element's Transform moved, turned, scaled or changed
// parent; otherwise the last frame's buffers are drawn as they are.
class GlInterface {
public:
    GlInterface() = default;
    GlInterface(const GlInterface&) = delete;
    GlInterface& operator=(const GlInterface&) = delete;
    ~GlInterface();

    bool Init(std::string& error);
    // Builds the triangles when something changed; Render calls it too.
    void Prepare(int width, int height);
    // Whether what Prepare built covers the whole screen with opaque interface.
    bool coversScreen() const { return _covers; }
    void Render(GLuint framebuffer, int width, int height, GlTextures& textures, int& drawCalls,
                int& triangles);
    // How many times the triangles were built (tests and benchmarks watch it).
    std::uint64_t builds() const { return _builds; }

private:
    struct Batch {
        const Texture* texture;  // null: plain colour, no texture
        std::size_t firstIndex;
        std::size_t indexCount;
    };
    // One element's triangles in the index list, before they are batched.
    struct Piece {
        const Texture* texture;
        std::size_t firstIndex;
        std::size_t indexCount;
        bool plain;
        float pixels;  // the screen area its triangles cover
    };
    // Each drawn element's Transform as it was at the last build.
    struct Placed {
        const Transform* transform;
        const Transform* parent;
        glm::mat4 world;
    };
    bool NeedsBuild(int width, int height);
    // Returns false when the font atlas was wiped while building (the uvs are then stale).
    bool Build(int width, int height);
    // Joins the pieces from `first` on into batches: neighbours that share a texture draw together;
    // a run of plain pieces large enough to pay for its own draw call goes without the texture.
    void FormBatches(int width, int height, const Texture* atlas, std::size_t first);
    void Upload();

    std::unique_ptr<GlProgram> _program, _plainProgram;
    GLuint _vao = 0, _vertices = 0, _indices = 0;
    UIMesh _element;
    std::vector<UIVertex> _allVertices;
    std::vector<std::uint32_t> _allIndices;
    std::vector<Batch> _batches;
    std::vector<Piece> _pieces;
    std::vector<Canvas*> _canvases;
    std::vector<Graphic*> _graphics;
    std::vector<Placed> _placed;
    std::uint64_t _builtVersion = 0;
    const Font* _builtFont = nullptr;
    std::uint64_t _builtGeneration = 0;
    int _builtWidth = 0, _builtHeight = 0;
    bool _built = false;
    bool _covers = false;
    std::uint64_t _builds = 0;
};

}  // namespace engine
