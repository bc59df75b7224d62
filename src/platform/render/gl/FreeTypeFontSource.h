#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/FontSource.h"

namespace engine {

// Glyphs from a font file through FreeType.
class FreeTypeFontSource final : public FontSource {
public:
    ~FreeTypeFontSource() override;

    // Opens face `index` of a font file; null with a message when FreeType cannot read it.
    static std::unique_ptr<FreeTypeFontSource> Open(const std::filesystem::path& file, int index,
                                                    std::string& error);
    // A sans-serif face that has Chinese as well as Latin letters: what fontconfig offers for
    // Simplified Chinese if it really has the characters, else the WenQuanYi Micro Hei file.
    static std::unique_ptr<FreeTypeFontSource> OpenSystemFont(std::string& error);

    bool HasGlyph(char32_t codepoint) const override;
    bool Rasterize(char32_t codepoint, int pixelSize, GlyphBitmap& out) override;
    FontMetrics Metrics(int pixelSize) override;
    std::string Describe() const override { return _description; }

private:
    struct Impl;
    FreeTypeFontSource();
    bool SetSize(int pixelSize);

    std::unique_ptr<Impl> _impl;
    std::string _description;
};

}  // namespace engine
