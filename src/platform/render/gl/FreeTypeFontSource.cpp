/*
 * Finds a font that can draw the probe characters and turns its glyphs into 8-bit coverage bitmaps
 * through FreeType. OpenSystemFont asks fontconfig for a candidate, checks it, and otherwise opens
 * a fixed fallback path; both routes go through Open. Afterwards Rasterize and Metrics share one
 * face, whose current size is state that SetSize changes, so each of them sets its size before
 * reading anything from the face.
 */
#include "platform/render/gl/FreeTypeFontSource.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {
namespace {

// The level label is Chinese; a face that cannot draw it is no use.
constexpr char32_t kProbe[] = {0x7B49, 0x7EA7, U'A', U'7'};
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool AskFontconfig(std::string& file, int& index) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    FcCharSet* chars = FcCharSetCreate();
    // The characters only steer the match; fontconfig returns its closest font even if some are
    // absent, which is why OpenSystemFont tests the glyphs again.
    for (char32_t c : kProbe) FcCharSetAddChar(chars, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    // Both substitutions must run before FcFontMatch, which expects a pattern already completed by
    // them.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    bool found = false;
    if (match) {
        FcChar8* path = nullptr;
        int faceIndex = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
            // The path points into the match pattern, so it is copied before that pattern is
            // destroyed.
            file = reinterpret_cast<const char*>(path);
            // A collection file holds several faces, and the index tells which one matched;
            // without one, the first is used.
            if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
            index = faceIndex;
            found = true;
        }
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

}  // namespace

// A size of 0 means that none has been set on the face yet.
struct FreeTypeFontSource::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int size = 0;
};

FreeTypeFontSource::FreeTypeFontSource() : _impl(std::make_unique<Impl>()) {}

// The face goes first, because closing the library also frees its faces. The null checks cover
// objects that Open gave up on halfway.
FreeTypeFontSource::~FreeTypeFontSource() {
    if (_impl->face) FT_Done_Face(_impl->face);
    if (_impl->library) FT_Done_FreeType(_impl->library);
}

std::unique_ptr<FreeTypeFontSource> FreeTypeFontSource::Open(const std::filesystem::path& file, int index,
                                                             std::string& error) {
    std::unique_ptr<FreeTypeFontSource> s(new FreeTypeFontSource());
    if (FT_Init_FreeType(&s->_impl->library) != 0) {
        error = "FreeType did not start";
        return nullptr;
    }
    // On failure the early return destroys s, whose destructor closes the library that was already
    // started.
    if (FT_New_Face(s->_impl->library, file.c_str(), index, &s->_impl->face) != 0) {
        error = "FreeType cannot read the font " + file.string();
        return nullptr;
    }
    s->_description =
        file.string() + " (" + (s->_impl->face->family_name ? s->_impl->face->family_name : "?") + ")";
    return s;
}

std::unique_ptr<FreeTypeFontSource> FreeTypeFontSource::OpenSystemFont(std::string& error) {
    std::string file;
    int index = 0;
    if (AskFontconfig(file, index)) {
        // A failure here is not final, so its message is dropped and the fallback font gets its
        // turn.
        std::string ignored;
        if (auto s = Open(file, index, ignored)) {
            bool all = true;
            for (char32_t c : kProbe) all = all && s->HasGlyph(c);
            if (all) return s;
        }
    }
    auto s = Open(kFallbackFont, 0, error);
    if (!s) {
        error = "no font with Chinese characters was found (fontconfig had none, and " +
                std::string(kFallbackFont) + " is missing; install fonts-wqy-microhei)";
        return nullptr;
    }
    return s;
}

bool FreeTypeFontSource::HasGlyph(char32_t codepoint) const {
    // FreeType returns index 0 for a character the face does not map.
    return FT_Get_Char_Index(_impl->face, static_cast<FT_ULong>(codepoint)) != 0;
}

bool FreeTypeFontSource::SetSize(int pixelSize) {
    if (_impl->size == pixelSize) return true;
    if (FT_Set_Pixel_Sizes(_impl->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    // Recorded only after success, so a failed change is tried again on the next call rather than
    // taken as done.
    _impl->size = pixelSize;
    return true;
}

bool FreeTypeFontSource::Rasterize(char32_t codepoint, int pixelSize, GlyphBitmap& out) {
    if (!SetSize(pixelSize)) return false;
    FT_UInt glyph = FT_Get_Char_Index(_impl->face, static_cast<FT_ULong>(codepoint));
    // Characters the face lacks show as its missing-glyph box rather than vanish.
    if (FT_Load_Glyph(_impl->face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    // The slot belongs to the face and is overwritten by the next load, so everything needed is
    // copied into out.
    const FT_GlyphSlot slot = _impl->face->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    out.width = static_cast<int>(bmp.width);
    out.height = static_cast<int>(bmp.rows);
    out.bearingX = slot->bitmap_left;
    out.bearingY = slot->bitmap_top;
    // FreeType gives the advance in 1/64 pixel: 640 means 10 pixels.
    out.advance = static_cast<float>(slot->advance.x) / 64.f;
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    if (bmp.pixel_mode != FT_PIXEL_MODE_GRAY) {
        // A bitmap in another format, such as one bit per pixel, is reported as an empty glyph
        // that keeps its advance, so the text after it stays in place.
        out.width = out.height = 0;
        out.coverage.clear();
        return true;
    }
    // Source rows are pitch bytes apart, which can be more than the width, so the copy goes pixel
    // by pixel into tightly packed rows.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.coverage[static_cast<std::size_t>(y * out.width + x)] = bmp.buffer[y * bmp.pitch + x];
    return true;
}

FontMetrics FreeTypeFontSource::Metrics(int pixelSize) {
    FontMetrics m;
    // If the size cannot be set, the caller gets the default-constructed metrics and no error.
    if (!SetSize(pixelSize)) return m;
    const FT_Size_Metrics& sm = _impl->face->size->metrics;
    m.ascender = static_cast<float>(sm.ascender) / 64.f;
    m.descender = static_cast<float>(sm.descender) / 64.f;
    m.lineHeight = static_cast<float>(sm.height) / 64.f;
    return m;
}

}  // namespace engine
