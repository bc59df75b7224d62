/*
 * Draws the interface over a framebuffer and keeps its geometry from frame to frame. Render first
 * calls Prepare, which asks NeedsBuild whether something changed; only then does Build turn the
 * graphics into screen-space vertices, indices and pieces, FormBatches join the pieces into draws,
 * and Upload send the buffers. NeedsBuild also gathers the canvases that Build walks, so it has to
 * run first. The order of the index list is the drawing order, which is why only neighbouring
 * pieces are joined. Init must have succeeded before Render.
 */
#include "platform/render/gl/GlInterface.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/mat3x3.hpp>
#include <limits>

#include "platform/core/Transform.h"
#include "platform/render/Font.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlTextures.h"
#include "platform/render/gl/Shaders.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIChanges.h"

namespace engine {

// The context that made these objects must still be current here.
GlInterface::~GlInterface() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vertices) glDeleteBuffers(1, &_vertices);
    if (_indices) glDeleteBuffers(1, &_indices);
}

bool GlInterface::Init(std::string& error) {
    _program = std::make_unique<GlProgram>();
    if (!_program->Build("Interface", shaders::Interface().vertex, shaders::Interface().fragment, error)) {
        error = "Interface: " + error;
        return false;
    }
    _plainProgram = std::make_unique<GlProgram>();
    if (!_plainProgram->Build("InterfacePlain", shaders::InterfacePlain().vertex,
                              shaders::InterfacePlain().fragment, error)) {
        error = "InterfacePlain: " + error;
        return false;
    }
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vertices);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    const GLsizei stride = sizeof(UIVertex);
    // Each attribute pointer remembers the buffer bound to GL_ARRAY_BUFFER at that moment, so
    // _vertices is bound first. Locations 0, 1 and 2 carry position, uv and colour.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glGenBuffers(1, &_indices);
    // The index buffer binding is part of the vertex array's state, so it is made while _vao is
    // bound; Render then needs to bind only _vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    glBindVertexArray(0);
    return true;
}

namespace {
// One opaque quad of a plain element, its corners on or beyond every edge of the screen.
bool CoversScreen(const UIMesh& element, const std::vector<UIVertex>& placed, std::size_t base, int width,
                  int height) {
    if (element.vertices.size() != 4 || element.indices.size() != 6) return false;
    glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (std::size_t i = base; i < base + 4; ++i) {
        if (placed[i].color.a < 1.f) return false;
        low = glm::min(low, placed[i].position);
        high = glm::max(high, placed[i].position);
    }
    // An upright quad is its bounding box only when every corner is on it.
    for (std::size_t i = base; i < base + 4; ++i) {
        const glm::vec2 p = placed[i].position;
        // Exact comparison works because low and high were copied from these very corners. A quad
        // turned by 45 degrees fails here, though its bounding box may cover the screen.
        if ((p.x != low.x && p.x != high.x) || (p.y != low.y && p.y != high.y)) return false;
    }
    return low.x <= 0.f && low.y <= 0.f && high.x >= static_cast<float>(width) &&
           high.y >= static_cast<float>(height);
}
}  // namespace

bool GlInterface::NeedsBuild(int width, int height) {
    // A canvas notices a new screen size or scale here and marks the change.
    Canvas::RootCanvasesInDrawOrder(_canvases);
    for (Canvas* canvas : _canvases) canvas->Refresh();
    const Font* font = Font::Default();
    // This comes before the walk below, because _placed holds raw pointers that may be followed
    // only while the version still matches.
    if (!_built || _builtVersion != UIChanges::version() || _builtFont != font ||
        (font && font->generation() != _builtGeneration) || _builtWidth != width || _builtHeight != height)
        return true;
    // Every element drawn is still alive here: destroying or disabling one marks a change.
    for (const Placed& p : _placed)
        if (p.transform->parent() != p.parent || p.transform->localToWorldMatrix() != p.world) return true;
    return false;
}

// Returns false when the font's generation moved during the build, for then uvs gathered early may
// no longer fit the atlas; Prepare answers with a second pass.
bool GlInterface::Build(int width, int height) {
    _allVertices.clear();
    _allIndices.clear();
    _batches.clear();
    _pieces.clear();
    _placed.clear();
    std::size_t cover = 0;  // the first piece drawn: the last one that hides all before it
    bool covers = false;
    Font* font = Font::Default();
    const std::uint64_t generation = font ? font->generation() : 0;
    for (Canvas* canvas : _canvases) {
        _graphics.clear();
        canvas->CollectGraphics(_graphics);
        for (const Graphic* g : _graphics) {
            const RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            const Transform& t = g->transform();
            // Noted before the mesh is tested for being empty, so that moving an element that
            // draws nothing now also triggers a build.
            _placed.push_back({&t, t.parent(), t.localToWorldMatrix()});
            _element.Clear();
            g->PopulateMesh(_element);
            if (_element.indices.empty()) continue;
            const Texture* texture = g->mainTexture();
            // An element without a texture borrows the font atlas, with one uv for all its
            // vertices, so it can share a batch with neighbours that use the atlas. Without a font
            // its texture stays null and _plainProgram draws it.
            const bool plain = texture == nullptr && font;
            if (plain) texture = font->atlas().get();
            const glm::mat3 toScreen = RectTransformUtility::ElementToScreen(*rt, *canvas);
            const auto base = static_cast<std::uint32_t>(_allVertices.size());
            for (UIVertex v : _element.vertices) {
                v.position = glm::vec2(toScreen * glm::vec3(v.position, 1.f));
                if (plain) v.uv = font->whiteUv();
                _allVertices.push_back(v);
            }
            // Glyphs are rasterised at the size they show; on whole pixels they stay sharp. Each
            // glyph is one quad of four vertices.
            const bool upright = std::abs(toScreen[0][1]) < 1e-6f && std::abs(toScreen[1][0]) < 1e-6f;
            if (upright && dynamic_cast<const Text*>(g)) {
                for (std::size_t q = base; q + 3 < _allVertices.size(); q += 4) {
                    const glm::vec2 corner = _allVertices[q].position;
                    // The whole quad moves by one shift, so its size is kept: a corner at 10.3
                    // moves by -0.3 to 10, one at 10.6 by 0.4 to 11.
                    const glm::vec2 shift = glm::floor(corner + 0.5f) - corner;
                    for (std::size_t k = q; k < q + 4; ++k) _allVertices[k].position += shift;
                }
            }
            // Takes the current index count as its start, so it has to be made before this
            // element's indices are appended.
            Piece piece{texture, _allIndices.size(), _element.indices.size(), plain, 0.f};
            for (std::size_t i = 0; i + 2 < _element.indices.size(); i += 3) {
                const glm::vec2 a = _allVertices[base + _element.indices[i]].position;
                const glm::vec2 b = _allVertices[base + _element.indices[i + 1]].position;
                const glm::vec2 c = _allVertices[base + _element.indices[i + 2]].position;
                // Half the cross product of two sides is the triangle's area: a 100 × 50 quad adds
                // 2500 twice. Parts off the screen count too.
                piece.pixels += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
            }
            // A later cover replaces an earlier one, and the pieces before the last cover get no
            // batch. Textured elements are left out, since their vertex colours say nothing about
            // the alpha in the texture.
            if (plain && upright && CoversScreen(_element, _allVertices, base, width, height)) {
                cover = _pieces.size();
                covers = true;
            }
            _pieces.push_back(piece);
            for (std::uint32_t i : _element.indices) _allIndices.push_back(base + i);
        }
    }
    _covers = covers;
    FormBatches(width, height, font ? font->atlas().get() : nullptr, cover);
    return !font || font->generation() == generation;
}

void GlInterface::FormBatches(int width, int height, const Texture* atlas, std::size_t first) {
    // A quarter of the screen: on the phone's screen a backdrop or a full panel, never a button or
    // a bar, whose pixels cost less than breaking the batch around them.
    const float enough = static_cast<float>(width) * static_cast<float>(height) * 0.25f;
    // Lengthens the last batch when the texture is the same and the indices follow on: after a
    // batch of 6 from 0, a piece starting at 6 joins it, while one at 12 starts a new batch.
    const auto add = [this](const Texture* texture, std::size_t first, std::size_t count) {
        if (!_batches.empty() && _batches.back().texture == texture &&
            _batches.back().firstIndex + _batches.back().indexCount == first)
            _batches.back().indexCount += count;
        else
            _batches.push_back({texture, first, count});
    };
    for (std::size_t i = first; i < _pieces.size();) {
        if (!_pieces[i].plain) {
            add(_pieces[i].texture, _pieces[i].firstIndex, _pieces[i].indexCount);
            ++i;
            continue;
        }
        std::size_t end = i;
        float pixels = 0.f;
        for (; end < _pieces.size() && _pieces[end].plain; ++end) pixels += _pieces[end].pixels;
        const std::size_t first = _pieces[i].firstIndex;
        const std::size_t count = _pieces[end - 1].firstIndex + _pieces[end - 1].indexCount - first;
        // The run is judged by its total area, overlaps counted in full; at 540 × 1170 the limit
        // is 157950 pixels. A run that reaches it gets a null texture and so _plainProgram; a
        // smaller one keeps the atlas and can merge with atlas pieces on either side.
        add(pixels >= enough ? nullptr : atlas, first, count);
        i = end;
    }
}

void GlInterface::Upload() {
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_allVertices.size() * sizeof(UIVertex)),
                 _allVertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_allIndices.size() * sizeof(std::uint32_t)),
                 _allIndices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void GlInterface::Prepare(int width, int height) {
    if (NeedsBuild(width, height)) {
        // A wiped atlas makes the labels built before it stale: build once more.
        if (!Build(width, height)) Build(width, height);
        ++_builds;
        const Font* font = Font::Default();
        _builtFont = font;
        _builtGeneration = font ? font->generation() : 0;
        // Building can itself mark (a canvas or layout settling); what it built is what it read.
        _builtVersion = UIChanges::version();
        _builtWidth = width;
        _builtHeight = height;
        _built = true;
        // Frames without a change skip this and draw from the buffers already filled.
        Upload();
    }
}

// Adds to drawCalls and triangles without clearing them, so the caller sets the starting values.
void GlInterface::Render(GLuint framebuffer, int width, int height, GlTextures& textures, int& drawCalls,
                         int& triangles) {
    Prepare(width, height);
    if (_batches.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one so that opaque pixels stay opaque: half-transparent
    // over opaque gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const auto screen = glm::vec2(static_cast<float>(width), static_cast<float>(height));
    // Uniforms belong to a program, so both need the screen size. _plainProgram comes last and is
    // left in use, which is what current starts from below.
    for (GlProgram* program : {_program.get(), _plainProgram.get()}) {
        glUseProgram(program->id());
        glUniform2f(program->Uniform("u_ScreenSize"), screen.x, screen.y);
    }
    glBindVertexArray(_vao);
    glActiveTexture(GL_TEXTURE0);
    const GlProgram* current = _plainProgram.get();
    for (const Batch& b : _batches) {
        GlProgram* program = b.texture ? _program.get() : _plainProgram.get();
        if (program != current) {
            glUseProgram(program->id());
            current = program;
        }
        if (b.texture) glBindTexture(GL_TEXTURE_2D, textures.Get(b.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(b.firstIndex * sizeof(std::uint32_t)));
        ++drawCalls;
        triangles += static_cast<int>(b.indexCount / 3);
    }
    glBindVertexArray(0);
    // Leaves blending off and culling on for the next drawing; depth testing stays off.
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

}  // namespace engine
