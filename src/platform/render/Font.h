#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <unordered_map>

#include "platform/render/FontSource.h"
#include "platform/render/Texture2D.h"

namespace engine {

// A font with a glyph atlas: characters are drawn into one white-with-alpha texture as they are
// first asked for, at the pixel size they are shown at, so text stays crisp and every label shares
// one texture. A small white block in the atlas lets plain-colour quads draw with the same texture.
class Font {
public:
    struct Glyph {
        glm::vec4 uv{0.f};       // min u, min v, max u, max v
        glm::vec2 size{0.f};     // pixels
        glm::vec2 bearing{0.f};  // x from the pen, y from the baseline to the top
        float advance = 0.f;
        bool visible = false;  // false for blanks
    };

    explicit Font(std::unique_ptr<FontSource> source, int atlasSize = 1024);

    // False when the character cannot be drawn (the caller skips it).
    bool GetGlyph(char32_t codepoint, int pixelSize, Glyph& out);
    FontMetrics Metrics(int pixelSize);
    bool HasGlyph(char32_t codepoint) const { return _source->HasGlyph(codepoint); }
    const std::shared_ptr<Texture2D>& atlas() const { return _atlas; }
    glm::vec2 whiteUv() const { return _whiteUv; }
    // Grows when a full atlas was wiped to make room; uvs handed out before are then stale.
    std::uint64_t generation() const { return _generation; }
    const FontSource& source() const { return *_source; }

    // The font text uses when it names none: the current engine's, null until the window build sets
    // one (and always without an engine).
    static Font* Default();
    static void SetDefault(std::shared_ptr<Font> font);

private:
    void Reset();
    bool Place(int w, int h, int& x, int& y);

    std::unique_ptr<FontSource> _source;
    std::shared_ptr<Texture2D> _atlas;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    std::unordered_map<int, FontMetrics> _metrics;
    glm::vec2 _whiteUv{0.f};
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    std::uint64_t _generation = 0;
};

}  // namespace engine
