/*
 * Turns characters into pixels in one shared texture and remembers where each one lies. GetGlyph
 * looks in its cache first; on a miss it asks the source for a bitmap, has Place find room and
 * copies the coverage into the atlas alpha. When Place finds no room, Reset wipes atlas and cache
 * together and raises the generation, so a caller must compare generations before reusing uvs it
 * kept.
 */
#include "platform/render/Font.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {
namespace {
// The engine's default font: the window build sets it for the engine it runs.
struct DefaultFontSlot {
    std::shared_ptr<Font> font;
};
// An empty pixel after each glyph keeps texture filtering from picking up its neighbour.
constexpr int kPadding = 1;
constexpr int kWhite = 4;  // the white block in the lower-left corner
}  // namespace

Font* Font::Default() {
    if (!Engine::HasCurrent()) return nullptr;
    // FindState rather than State, so that asking does not make a slot. The slot keeps ownership
    // of the font returned.
    const DefaultFontSlot* slot = Engine::Current().FindState<DefaultFontSlot>();
    return slot ? slot->font.get() : nullptr;
}

void Font::SetDefault(std::shared_ptr<Font> font) {
    if (Engine::HasCurrent()) Engine::Current().State<DefaultFontSlot>().font = std::move(font);
}

Font::Font(std::unique_ptr<FontSource> source, int atlasSize)
    : _source(std::move(source)),
      _atlas(std::make_shared<Texture2D>(atlasSize, atlasSize, glm::vec4(1, 1, 1, 0))) {
    _atlas->name = "font atlas";
    _atlas->wrapMode = TextureWrapMode::Clamp;
    Reset();
}

void Font::Reset() {
    _glyphs.clear();
    _atlas->Fill(glm::vec4(1, 1, 1, 0));
    auto& px = _atlas->mutablePixels();
    for (int y = 0; y < kWhite; ++y)
        for (int x = 0; x < kWhite; ++x)
            px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_atlas->width()) +
                static_cast<std::size_t>(x)) *
                   4 +
               3] = 255;
    _atlas->Apply();
    const float s = static_cast<float>(_atlas->width());
    // The uv points at the middle of the block, pixel position (2, 2), so filtering around it
    // meets only opaque white.
    _whiteUv = glm::vec2(kWhite * 0.5f / s, kWhite * 0.5f / static_cast<float>(_atlas->height()));
    _shelfX = kWhite + kPadding;
    _shelfY = 0;
    _shelfHeight = kWhite;
    ++_generation;
}

// Fills shelves from left to right, each as tall as its tallest glyph. After a reset a 20 by 30
// glyph lands at (5, 0) and the next starts at x 26; once the width runs out, the next shelf
// starts at y 31.
bool Font::Place(int w, int h, int& x, int& y) {
    const int W = _atlas->width(), H = _atlas->height();
    if (w + kPadding > W || h + kPadding > H) return false;
    if (_shelfX + w + kPadding > W) {
        _shelfY += _shelfHeight + kPadding;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + h + kPadding > H) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + kPadding;
    _shelfHeight = std::max(_shelfHeight, h);
    return true;
}

FontMetrics Font::Metrics(int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    auto it = _metrics.find(pixelSize);
    if (it != _metrics.end()) return it->second;
    FontMetrics m = _source->Metrics(pixelSize);
    _metrics.emplace(pixelSize, m);
    return m;
}

bool Font::GetGlyph(char32_t codepoint, int pixelSize, Glyph& out) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The clamp to 512 keeps the size inside the low 16 bits, so two pairs cannot share a key:
    // character 65 at size 32 gives 4259872.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(codepoint) << 16) | static_cast<std::uint64_t>(pixelSize);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) {
        out = it->second;
        return true;
    }

    GlyphBitmap bmp;
    if (!_source->Rasterize(codepoint, pixelSize, bmp)) return false;
    Glyph g;
    g.advance = bmp.advance;
    g.size = glm::vec2(static_cast<float>(bmp.width), static_cast<float>(bmp.height));
    g.bearing = glm::vec2(static_cast<float>(bmp.bearingX), static_cast<float>(bmp.bearingY));
    // A blank takes no atlas room but is still cached below, for its advance.
    if (bmp.width > 0 && bmp.height > 0) {
        int x = 0, y = 0;
        if (!Place(bmp.width, bmp.height, x, y)) {
            // Start over rather than fail: the glyphs still in use come back as they are drawn.
            Reset();
            if (!Place(bmp.width, bmp.height, x, y)) return false;
        }
        auto& px = _atlas->mutablePixels();
        const auto W = static_cast<std::size_t>(_atlas->width());
        // Bitmap rows run top down; atlas rows bottom up.
        for (int row = 0; row < bmp.height; ++row) {
            // With height 10 at y 20, bitmap row 0 goes to atlas row 29 and row 9 to row 20.
            const auto dstRow = static_cast<std::size_t>(y + bmp.height - 1 - row);
            for (int col = 0; col < bmp.width; ++col)
                px[(dstRow * W + static_cast<std::size_t>(x + col)) * 4 + 3] =
                    bmp.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(bmp.width) +
                                 static_cast<std::size_t>(col)];
        }
        _atlas->Apply();
        const float aw = static_cast<float>(_atlas->width()), ah = static_cast<float>(_atlas->height());
        g.uv = glm::vec4(static_cast<float>(x) / aw, static_cast<float>(y) / ah,
                         static_cast<float>(x + bmp.width) / aw, static_cast<float>(y + bmp.height) / ah);
        g.visible = true;
    }
    _glyphs.emplace(key, g);
    out = g;
    return true;
}

}  // namespace engine
