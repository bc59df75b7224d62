/*
 * Turns engine textures into GL names, creating or refreshing them at the moment they are asked
 * for. Get uploads CPU pixels when an entry is new or its version differs, and passes render
 * textures on to RenderTarget, which rebuilds on a size change. Both stamp the entry with the
 * frame given to SetFrame, and Collect compares that stamp to decide what to free. The GL context
 * must be current for these calls and still current when the object is destroyed.
 */
#include "platform/render/gl/GlTextures.h"

#include "platform/core/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace engine {
namespace {

// Sets the state of whichever texture is bound, so Get binds first. Pass mipmaps as true only when
// the levels exist: a mipmap filter on a texture without them makes it incomplete, and it samples
// as black.
void Parameters(const Texture& t, bool mipmaps) {
    const GLint wrap = t.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const bool linear = t.filterMode == FilterMode::Bilinear;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    // One mip level per pixel (not a blend of two): most of the benefit for far less work in the
    // software rasteriser.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_NEAREST : (linear ? GL_LINEAR : GL_NEAREST));
}

}  // namespace

GlTextures::~GlTextures() {
    for (auto& [id, e] : _entries) {
        // For a render texture e.texture is the same GL name as target.color, so only one branch
        // may run or the name would be deleted twice.
        if (e.target.framebuffer) {
            FreeTarget(e.target);
        } else if (e.texture) {
            glDeleteTextures(1, &e.texture);
        }
    }
    if (_white) glDeleteTextures(1, &_white);
    if (_flatNormal) glDeleteTextures(1, &_flatNormal);
}

// GL never hands out the name 0, so 0 in cache means not made yet. Only the first call binds the
// texture.
GLuint GlTextures::Solid(GLuint& cache, const std::uint8_t rgba[4]) {
    if (cache) return cache;
    glGenTextures(1, &cache);
    glBindTexture(GL_TEXTURE_2D, cache);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return cache;
}

GLuint GlTextures::White() {
    static const std::uint8_t white[4] = {255, 255, 255, 255};
    return Solid(_white, white);
}

GLuint GlTextures::FlatNormal() {
    // The body shader decodes a channel as value * 2 - 1, so 128 gives about 0.004 and 255 gives
    // 1: practically no bend.
    static const std::uint8_t flat[4] = {128, 128, 255, 255};
    return Solid(_flatNormal, flat);
}

GLuint GlTextures::Get(const Texture* t) {
    if (!t) return White();
    if (const auto* rt = dynamic_cast<const RenderTexture*>(t)) return RenderTarget(*rt).color;
    const auto* cpu = dynamic_cast<const Texture2D*>(t);
    if (!cpu) return White();
    Entry& e = _entries[t->id()];
    e.lastUsed = _frame;
    // A new entry starts at version 0, which could equal the texture's own version, so the name is
    // tested as well.
    if (e.texture && e.version == t->version()) return e.texture;
    const bool fresh = e.texture == 0;
    if (fresh) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Tiled material textures get mipmaps; interface atlases are shown at their own size.
    const bool mipmaps = cpu->wrapMode == TextureWrapMode::Repeat && cpu->filterMode == FilterMode::Bilinear;
    // Respecifying the image under the same name also covers a changed size, and names returned
    // earlier stay valid.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, cpu->width(), cpu->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 cpu->pixels().data());
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    Parameters(*cpu, mipmaps);
    e.version = t->version();
    return e.texture;
}

// Frees the old objects first, so resizing leaks nothing. The new framebuffer is left bound, and
// RenderTarget's clear depends on that.
void GlTextures::MakeTarget(Target& t, int width, int height, bool depth) {
    FreeTarget(t);
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    // A failure is only logged; the target keeps its size, so RenderTarget does not try again
    // until the size changes.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("renderer: an off-screen image of " + std::to_string(width) + "x" +
                   std::to_string(height) + " could not be made complete");
}

void GlTextures::FreeTarget(Target& t) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// The reference points into the map: later insertions leave it valid, but it dies when Collect
// erases the entry.
const GlTextures::Target& GlTextures::RenderTarget(const RenderTexture& rt) {
    Entry& e = _entries[rt.id()];
    e.lastUsed = _frame;
    if (!e.target.framebuffer || e.target.width != rt.width() || e.target.height != rt.height()) {
        MakeTarget(e.target, rt.width(), rt.height(), rt.hasDepthBuffer());
        e.texture = e.target.color;
        // A fresh target starts cleared, not with whatever memory held.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    return e.target;
}

// An entry last used in frame 100 survives frame 400 with the default of 300 and goes in 401. The
// subtraction is unsigned, so a frame older than lastUsed would wrap and free the entry.
void GlTextures::Collect(std::uint64_t frame, std::uint64_t frames) {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (frame - it->second.lastUsed > frames) {
            if (it->second.target.framebuffer) {
                FreeTarget(it->second.target);
            } else if (it->second.texture) {
                glDeleteTextures(1, &it->second.texture);
            }
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
