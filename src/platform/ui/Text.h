#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"

namespace engine {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };

// A label: UTF-8 text in one font size and colour, laid out in its rectangle. With Wrap, lines break
// at spaces, or between any two CJK characters, to fit the width; "\n" always breaks.
// Without a font (headless runs) the label keeps its text and rectangle but draws nothing.
class Text final : public Graphic {
public:
    const std::string& text() const { return _text; }
    void SetText(std::string value);
    int fontSize() const { return _fontSize; }  // canvas units
    void SetFontSize(int value);
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor value);
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float value);
    HorizontalWrapMode horizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode value);
    // Heavier strokes, for labels that must read at a glance over a busy picture (drawn by laying
    // each glyph a second time a pixel or so to the right).
    bool bold() const { return _bold; }
    void SetBold(bool value);
    const std::shared_ptr<Font>& font() const { return _font; }  // null: Font::Default()
    void SetFont(std::shared_ptr<Font> value);

    Font* activeFont() const;
    void PopulateMesh(UIMesh& mesh) const override;
    const Texture* mainTexture() const override;
    // The size the text needs on one line per "\n" (canvas units; 0 without a font).
    float preferredWidth() const;
    float preferredHeight() const;

    // UTF-8 to code points; a malformed byte becomes U+FFFD.
    static std::vector<char32_t> Decode(std::string_view utf8);

private:
    template <class V>
    void Set(V& field, V value);

    std::string _text;
    int _fontSize = 14;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    float _lineSpacing = 1.f;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    bool _bold = false;
    std::shared_ptr<Font> _font;

    struct Line {
        std::size_t begin, end;  // into the code points
        float width;
    };
    // Pixel size of the glyphs and canvas units per pixel, from the canvas scale.
    int PixelSize(float& unitsPerPixel) const;
    std::vector<Line> Layout(Font& f, const std::vector<char32_t>& cps, int px, float unitsPerPixel,
                             float maxWidth) const;
};

}  // namespace engine
