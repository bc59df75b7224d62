/*
 * Turns a label's string into textured quads and measures the room it needs. PopulateMesh is the
 * main path: it picks the font, gets the glyph size from PixelSize, decodes the UTF-8 with Decode,
 * breaks the code points into lines with Layout, then places the lines by the alignment and adds
 * quads for the visible glyphs. Glyphs are asked for in whole pixels but placed in canvas units,
 * so font metrics are multiplied by the units per pixel on their way into the mesh. The setters go
 * through Set, which reports a change just when the value differs.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/Font.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// The blank 0x3000 also lies in the first range of IsCjk, so Layout marks a break before it and
// then moves that break behind it; the trim at the end takes it off the line.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

}  // namespace

// Code points cannot outnumber bytes, so one reserve is enough. A two-byte example: C3 A9 gives n
// = 1 and c = 3, then (3 << 6) | 0x29 = 0xE9.
std::vector<char32_t> Text::Decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int n = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            n = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3;
            c = b & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= n; ++k) {
            if (i + static_cast<std::size_t>(k) >= s.size()) {
                ok = false;
                break;
            }
            const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms and surrogates are malformed too.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // The index moves on by one byte, not by the length the lead byte promised, so good
        // characters after a broken lead are still read: C3 41 gives U+FFFD and then 'A'. C0 80
        // decodes to 0, below the two-byte minimum 0x80, and ends as two U+FFFD.
        if (!ok || c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

template <class V>
void Text::Set(V& field, V value) {
    if (field == value) return;
    field = std::move(value);
    Changed();
}

void Text::SetText(std::string value) { Set(_text, std::move(value)); }
void Text::SetFontSize(int value) { Set(_fontSize, value); }
void Text::SetAlignment(TextAnchor value) { Set(_alignment, value); }
void Text::SetLineSpacing(float value) { Set(_lineSpacing, value); }
void Text::SetHorizontalOverflow(HorizontalWrapMode value) { Set(_horizontalOverflow, value); }
void Text::SetBold(bool value) { Set(_bold, value); }
void Text::SetFont(std::shared_ptr<Font> value) { Set(_font, std::move(value)); }

Font* Text::activeFont() const { return _font ? _font.get() : Font::Default(); }

const Texture* Text::mainTexture() const {
    const Font* f = activeFont();
    return f ? f->atlas().get() : nullptr;
}

int Text::PixelSize(float& unitsPerPixel) const {
    const Canvas* c = canvas();
    const float scale = c ? c->scaleFactor() : 1.f;
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(_fontSize) * scale)));
    unitsPerPixel = static_cast<float>(_fontSize) / static_cast<float>(px);
    return px;
}

// Walks the characters once, adding up advances, and ends the line at the last remembered break
// when a character would pass maxWidth. With advances of 10 and maxWidth 50, "aaa bbb" overflows
// at the second b (50 + 10): the line ends at index 3 with width 30, the next starts at index 4,
// and its width is summed again to 10 before that b is added.
std::vector<Text::Line> Text::Layout(Font& f, const std::vector<char32_t>& cps, int px, float upp,
                                     float maxWidth) const {
    // A glyph the font cannot give counts as zero width, matching PopulateMesh, which skips it
    // without moving x.
    auto advance = [&](char32_t c) {
        Font::Glyph g;
        return f.GetGlyph(c, px, g) ? g.advance * upp : 0.f;
    };
    std::vector<Line> lines;
    std::size_t lineStart = 0;
    float width = 0.f;
    // The last place the line may break: the index of the first character of the next line and
    // the line's width up to there.
    std::size_t breakAt = 0;
    float widthAtBreak = 0.f;
    bool haveBreak = false;
    auto push = [&](std::size_t begin, std::size_t end, float w) { lines.push_back({begin, end, w}); };
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        if (c == U'\n') {
            push(lineStart, i, width);
            lineStart = i + 1;
            width = 0.f;
            haveBreak = false;
            continue;
        }
        const float a = advance(c);
        const bool wrap = _horizontalOverflow == HorizontalWrapMode::Wrap && maxWidth > 0.f;
        // Blanks may hang past the edge, since the trim below takes them off. The small tolerance
        // keeps text that fits exactly from wrapping through rounding. i > lineStart leaves at
        // least one character on a wrapped line, even when a single glyph is wider than the
        // rectangle.
        if (wrap && !IsSpace(c) && width + a > maxWidth + 1e-3f && i > lineStart) {
            if (haveBreak) {
                push(lineStart, breakAt, widthAtBreak);
                // Blanks at the break are dropped; go on from the next character.
                std::size_t next = breakAt;
                while (next < cps.size() && IsSpace(cps[next])) ++next;
                lineStart = next;
                width = 0.f;
                for (std::size_t k = lineStart; k < i; ++k) width += advance(cps[k]);
            } else {
                // One word wider than the line: break it where it overflows.
                push(lineStart, i, width);
                lineStart = i;
                width = 0.f;
            }
            haveBreak = false;
        }
        if (IsSpace(c)) {
            breakAt = i;
            widthAtBreak = width;
            // A blank that opens a line is no break, as breaking there would push an empty line.
            haveBreak = i > lineStart;
        } else if (IsCjk(c) && i > lineStart) {
            breakAt = i;
            widthAtBreak = width;
            haveBreak = true;
        }
        width += a;
        if (IsCjk(c)) {
            breakAt = i + 1;
            widthAtBreak = width;
            haveBreak = true;
        }
    }
    // Runs for an empty remainder too, so there is at least one line and a text ending in "\n"
    // gets an empty last one. PopulateMesh relies on this for lines.size() - 1.
    push(lineStart, cps.size(), width);
    // Trailing blanks do not count for alignment.
    for (Line& l : lines)
        while (l.end > l.begin && IsSpace(cps[l.end - 1])) {
            --l.end;
            l.width -= advance(cps[l.end]);
        }
    return lines;
}

void Text::PopulateMesh(UIMesh& mesh) const {
    Font* f = activeFont();
    const RectTransform* rt = rectTransform();
    if (!f || !rt || _text.empty()) return;
    float upp = 1.f;
    const int px = PixelSize(upp);
    const std::vector<char32_t> cps = Decode(_text);
    const Rect r = rt->rect();
    const std::vector<Line> lines = Layout(*f, cps, px, upp, r.width);
    const FontMetrics m = f->Metrics(px);
    const float lineStep = m.lineHeight * upp * _lineSpacing;
    const float ascent = m.ascender * upp, descent = -m.descender * upp;
    // From the first line's ascent to the last line's descent. With a step of 20, ascent 15,
    // descent 5 and three lines it is 40 + 15 + 5 = 60.
    const float block = lineStep * static_cast<float>(lines.size() - 1) + ascent + descent;

    const int a = static_cast<int>(_alignment);
    // Depends on the order of TextAnchor: MiddleRight is 5, so column 2 and row 1. Reordering the
    // enum would move the labels.
    const int column = a % 3, row = a / 3;  // column: left, centre, right; row: upper, middle, lower
    float top = r.max().y;
    if (row == 1) top = r.center().y + block * 0.5f;
    if (row == 2) top = r.min().y + block;
    const glm::vec4 col = EffectiveColor();
    // Bold lays each glyph again one whole pixel further right at a time, a pixel for every 28 of
    // the size: one copy shifted far would show as a double stroke.
    const int boldPasses = _bold ? std::max(1, px / 28) : 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = r.min().x;
        if (column == 1) x = r.center().x - line.width * 0.5f;
        if (column == 2) x = r.max().x - line.width;
        // y grows upwards, so later lines get a smaller baseline.
        const float baseline = top - ascent - lineStep * static_cast<float>(li);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            Font::Glyph g;
            if (!f->GetGlyph(cps[i], px, g)) continue;
            if (g.visible) {
                const glm::vec2 lo(x + g.bearing.x * upp, baseline + (g.bearing.y - g.size.y) * upp);
                const glm::vec2 hi = lo + g.size * upp;
                mesh.AddQuad(lo, hi, {g.uv.x, g.uv.y}, {g.uv.z, g.uv.w}, col);
                for (int pass = 1; pass <= boldPasses; ++pass) {
                    const glm::vec2 shift(static_cast<float>(pass) * upp, 0.f);
                    mesh.AddQuad(lo + shift, hi + shift, {g.uv.x, g.uv.y}, {g.uv.z, g.uv.w}, col);
                }
            }
            x += g.advance * upp;
        }
    }
}

// Ignores the rectangle and wrapping and, unlike Layout, keeps trailing blanks in the width.
float Text::preferredWidth() const {
    Font* f = activeFont();
    if (!f) return 0.f;
    float upp = 1.f;
    const int px = PixelSize(upp);
    float widest = 0.f, width = 0.f;
    for (char32_t c : Decode(_text)) {
        if (c == U'\n') {
            widest = std::max(widest, width);
            width = 0.f;
            continue;
        }
        Font::Glyph g;
        if (f->GetGlyph(c, px, g)) width += g.advance * upp;
    }
    return std::max(widest, width);
}

float Text::preferredHeight() const {
    Font* f = activeFont();
    if (!f) return 0.f;
    float upp = 1.f;
    const int px = PixelSize(upp);
    const FontMetrics m = f->Metrics(px);
    // Counting bytes is enough, since in UTF-8 the byte of '\n' never occurs inside a longer
    // sequence. The result equals the block height in PopulateMesh as long as no line wraps.
    const auto lines = static_cast<float>(std::count(_text.begin(), _text.end(), '\n') + 1);
    return (m.lineHeight * _lineSpacing * (lines - 1.f) + m.ascender - m.descender) * upp;
}

}  // namespace engine
