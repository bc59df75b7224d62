#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/render/gl/GlHeaders.h"

namespace engine {

class RenderTexture;
class Texture;

// GPU copies of textures and the framebuffers of render textures, keyed by the texture's id and
// refreshed when its version changes. Entries nobody asked for in a while are freed.
class GlTextures {
public:
    struct Target {
        GLuint framebuffer = 0;
        GLuint color = 0;
        GLuint depth = 0;
        int width = 0;
        int height = 0;
    };

    GlTextures() = default;
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;
    ~GlTextures();

    // The GL texture for t (uploading a CPU texture when new or changed); the white texture for null.
    GLuint Get(const Texture* t);
    GLuint White();
    GLuint FlatNormal();
    // The framebuffer a camera renders into, made or resized to the texture's size.
    const Target& RenderTarget(const RenderTexture& rt);
    // Frees what was not used for `frames` frames.
    void Collect(std::uint64_t frame, std::uint64_t frames = 300);
    void SetFrame(std::uint64_t frame) { _frame = frame; }

private:
    // A colour texture, with a depth buffer if asked, to draw into and then sample.
    static void MakeTarget(Target& t, int width, int height, bool depth);
    static void FreeTarget(Target& t);

    struct Entry {
        GLuint texture = 0;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
        Target target;  // render textures only
    };
    GLuint Solid(GLuint& cache, const std::uint8_t rgba[4]);

    std::unordered_map<std::uint64_t, Entry> _entries;
    GLuint _white = 0;
    GLuint _flatNormal = 0;
    std::uint64_t _frame = 0;
};

}  // namespace engine
