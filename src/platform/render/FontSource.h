#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One rasterised character: coverage bytes (row 0 at the top) and where they sit against the pen.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int bearingX = 0;  // from the pen to the left edge
    int bearingY = 0;  // from the baseline up to the top edge
    float advance = 0.f;
    std::vector<std::uint8_t> coverage;
};

struct FontMetrics {
    float ascender = 0.f;   // above the baseline
    float descender = 0.f;  // below it (negative)
    float lineHeight = 0.f;
};

// Where glyph shapes come from. The window build reads a system font through FreeType; headless
// runs have none, and tests use a fixed-size stand-in, so the engine core never needs a font library.
class FontSource {
public:
    virtual ~FontSource() = default;
    virtual bool HasGlyph(char32_t codepoint) const = 0;
    // False when the character cannot be drawn at all.
    virtual bool Rasterize(char32_t codepoint, int pixelSize, GlyphBitmap& out) = 0;
    virtual FontMetrics Metrics(int pixelSize) = 0;
    // The font's file or family, for messages.
    virtual std::string Describe() const = 0;
};

}  // namespace engine
