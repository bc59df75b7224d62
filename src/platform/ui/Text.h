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
    std::string text;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    std::shared_ptr<Font> font;  // null: Font::Default()

    Font* activeFont() const;
    void PopulateMesh(UIMesh& mesh) const override;
    const Texture* mainTexture() const override;
    // The size the text needs on one line per "\n" (canvas units; 0 without a font).
    float preferredWidth() const;
    float preferredHeight() const;

    // UTF-8 to code points; a malformed byte becomes U+FFFD.
    static std::vector<char32_t> Decode(std::string_view utf8);

private:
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
