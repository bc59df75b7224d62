/*
 * Draws round badge icons straight from geometry, with no image files. Each glyph is a yes/no test
 * on a point, built by uniting and subtracting discs, bars and polygons. Add walks the pixels of
 * the next free cell, asks GlyphContains at sixteen points in each, averages the answers into a
 * smooth colour and writes the bytes into the shared texture. The cell counter only moves forward,
 * so a painted cell is never reused.
 */
#include "platform/render/IconAtlas.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/math/Mathf.h"

namespace engine {
namespace {

using glm::vec2;

// Even-odd test: a ray runs from p towards +x and each edge it crosses flips the result. The
// strict comparison of the two end heights counts a shared corner once and skips horizontal edges,
// so the division by b.y - a.y never meets zero.
bool InPolygon(vec2 p, std::initializer_list<vec2> poly) {
    bool inside = false;
    const vec2* pts = poly.begin();
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const vec2 a = pts[i], b = pts[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool InCircle(vec2 p, vec2 c, float r) { return glm::dot(p - c, p - c) <= r * r; }

// Inside a bar from a to b of half width w.
bool InBar(vec2 p, vec2 a, vec2 b, float w) {
    // Projects p on the segment and clamps to its ends, which gives the bar round caps that reach
    // w beyond a and b. The two ends must differ, or the division is by zero.
    const vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    const vec2 d = p - (a + ab * t);
    return glm::dot(d, d) <= w * w;
}

vec2 Rotate(vec2 p, float degrees) {
    const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Angles are measured from straight up, so one tip points up. The double fmod brings negative
// angles into 0..sector. With 5 points a sector is 72 degrees: at 0 degrees f is 1 and the limit
// is outer, at 36 degrees f is 0 and the limit is inner.
bool InStar(vec2 p, int points, float outer, float inner) {
    const float a = std::atan2(p.y, p.x) - Mathf::PI * 0.5f;
    const float sector = 2.f * Mathf::PI / static_cast<float>(points);
    float f = std::fmod(std::fmod(a, sector) + sector, sector) / sector;  // 0..1 across one point
    f = std::abs(f - 0.5f) * 2.f;                                         // 1 at the tip, 0 between
    // Straight edges from tip to valley.
    const float r = inner + (outer - inner) * f;
    return glm::length(p) <= r;
}

}  // namespace

bool IconAtlas::GlyphContains(IconGlyph glyph, float x, float y) {
    const vec2 p(x, y);
    switch (glyph) {
        case IconGlyph::Flame: {
            // Three tongues over a round base, with the inner flame cut out.
            const bool outer = InCircle(p, {0.f, -0.3f}, 0.38f) || InPolygon(p, {{-0.37f, -0.3f},
                                                                                 {-0.3f, 0.28f},
                                                                                 {-0.12f, 0.02f},
                                                                                 {0.03f, 0.72f},
                                                                                 {0.18f, 0.12f},
                                                                                 {0.33f, 0.38f},
                                                                                 {0.37f, -0.3f}});
            const bool inner = InCircle(p, {0.f, -0.38f}, 0.14f) ||
                               InPolygon(p, {{-0.13f, -0.38f}, {0.f, 0.02f}, {0.13f, -0.38f}});
            return outer && !inner;
        }
        case IconGlyph::Hexagon: {
            // Folding by abs lets one quadrant stand for all four. The first limit gives the flat
            // top and bottom, the second the slanted sides, which meet at x = 0.6 / 0.866, about
            // 0.69, on the axis.
            const vec2 q = glm::abs(p);
            return q.y <= 0.52f && q.x * 0.866f + q.y * 0.5f <= 0.6f;
        }
        case IconGlyph::Snowflake:
            // Three full-length bars 60 degrees apart make six arms; the point is turned instead
            // of the bar.
            for (int i = 0; i < 3; ++i)
                if (InBar(Rotate(p, 60.f * static_cast<float>(i)), {0.f, -0.65f}, {0.f, 0.65f}, 0.09f))
                    return true;
            return false;
        case IconGlyph::Bolt:
            return InPolygon(p, {{0.15f, 0.75f},
                                 {-0.35f, 0.0f},
                                 {-0.02f, 0.0f},
                                 {-0.2f, -0.75f},
                                 {0.35f, 0.1f},
                                 {0.02f, 0.1f}});
        case IconGlyph::Ring:
            return InCircle(p, {0, 0}, 0.6f) && !InCircle(p, {0, 0}, 0.35f);
        case IconGlyph::Sun:
            // The rays begin at 0.42 while the disc ends at 0.32, which leaves a clear gap between
            // them.
            return InCircle(p, {0, 0}, 0.32f) || (InStar(p, 8, 0.72f, 0.3f) && !InCircle(p, {0, 0}, 0.42f));
        case IconGlyph::Skull:
            return (InCircle(p, {0, 0.08f}, 0.5f) ||
                    InPolygon(p, {{-0.28f, -0.2f}, {0.28f, -0.2f}, {0.22f, -0.6f}, {-0.22f, -0.6f}})) &&
                   !InCircle(p, {-0.2f, 0.08f}, 0.13f) && !InCircle(p, {0.2f, 0.08f}, 0.13f) &&
                   !InPolygon(p, {{0.f, -0.08f}, {-0.07f, -0.22f}, {0.07f, -0.22f}});
        case IconGlyph::Heart:
            return InCircle(p, {-0.26f, 0.15f}, 0.3f) || InCircle(p, {0.26f, 0.15f}, 0.3f) ||
                   InPolygon(p, {{-0.53f, 0.05f}, {0.53f, 0.05f}, {0.f, -0.62f}});
        case IconGlyph::Prohibited:
            // The slash's round ends reach about 0.63 from the centre, past the ring's 0.62 edge,
            // so it is clipped at 0.5, inside the ring's band.
            return (InCircle(p, {0, 0}, 0.62f) && !InCircle(p, {0, 0}, 0.45f)) ||
                   (InBar(p, {-0.38f, -0.38f}, {0.38f, 0.38f}, 0.09f) && InCircle(p, {0, 0}, 0.5f));
        case IconGlyph::Drop:
            return InCircle(p, {0.f, -0.2f}, 0.4f) ||
                   InPolygon(p, {{-0.35f, -0.02f}, {0.f, 0.68f}, {0.35f, -0.02f}});
        case IconGlyph::Bubbles:
            return InCircle(p, {-0.22f, -0.2f}, 0.3f) || InCircle(p, {0.3f, 0.05f}, 0.22f) ||
                   InCircle(p, {-0.05f, 0.45f}, 0.15f);
        case IconGlyph::Gear: {
            if (InCircle(p, {0, 0}, 0.2f)) return false;
            if (InCircle(p, {0, 0}, 0.45f)) return true;
            const float a = std::atan2(p.y, p.x);
            // Folds the angle into one of eight 45 degree sectors, negative angles included. A
            // tooth is centred at 22.5 degrees and spans 0.18 radians, about 10 degrees, to each
            // side.
            const float tooth = std::fmod(std::fmod(a, Mathf::PI / 4.f) + Mathf::PI / 4.f, Mathf::PI / 4.f);
            return glm::length(p) <= 0.65f && std::abs(tooth - Mathf::PI / 8.f) < 0.18f;
        }
        case IconGlyph::Leaf:
            return InCircle(p, {-0.3f, -0.3f}, 0.75f) && InCircle(p, {0.3f, 0.3f}, 0.75f) &&
                   !InBar(p, {-0.45f, -0.45f}, {0.3f, 0.3f}, 0.035f);
        case IconGlyph::Crescent:
            return InCircle(p, {0, 0}, 0.6f) && !InCircle(p, {0.28f, 0.18f}, 0.5f);
        case IconGlyph::Diamond:
            return std::abs(p.x) / 0.5f + std::abs(p.y) / 0.72f <= 1.f;
        case IconGlyph::Star:
            return InStar(p, 5, 0.7f, 0.3f);
        case IconGlyph::Fin:
            return InPolygon(
                p, {{-0.6f, -0.45f}, {0.6f, -0.45f}, {0.25f, -0.2f}, {0.0f, 0.65f}, {-0.35f, -0.2f}});
        case IconGlyph::Dumbbell:
            return InBar(p, {-0.45f, 0.f}, {0.45f, 0.f}, 0.09f) ||
                   (std::abs(p.x) >= 0.3f && std::abs(p.x) <= 0.5f && std::abs(p.y) <= 0.42f) ||
                   (std::abs(p.x) >= 0.5f && std::abs(p.x) <= 0.64f && std::abs(p.y) <= 0.26f);
        case IconGlyph::Snout:
            return InCircle(p, {0, 0}, 0.55f) && !InCircle(p, {-0.2f, 0.f}, 0.13f) &&
                   !InCircle(p, {0.2f, 0.f}, 0.13f);
        case IconGlyph::Hand:
            // The fingers start at y = 0, below the palm's top at 0.05, so they join it without a
            // seam.
            return (std::abs(p.x) <= 0.38f && p.y >= -0.65f && p.y <= 0.05f) ||
                   InBar(p, {-0.28f, 0.f}, {-0.3f, 0.55f}, 0.085f) ||
                   InBar(p, {-0.09f, 0.f}, {-0.09f, 0.68f}, 0.085f) ||
                   InBar(p, {0.1f, 0.f}, {0.1f, 0.65f}, 0.085f) ||
                   InBar(p, {0.28f, 0.f}, {0.3f, 0.5f}, 0.085f) ||
                   InBar(p, {-0.3f, -0.3f}, {-0.62f, 0.05f}, 0.09f);
        case IconGlyph::Smile: {
            if (InCircle(p, {-0.22f, 0.25f}, 0.1f) || InCircle(p, {0.22f, 0.25f}, 0.1f) ||
                InCircle(p, {0.f, 0.f}, 0.13f))
                return true;
            const float r = glm::length(p - vec2(0.f, 0.1f));
            return p.y < -0.1f && r >= 0.45f && r <= 0.58f;
        }
    }
    // Reached only by a value that matches no case; it draws as an empty glyph.
    return false;
}

IconAtlas::IconAtlas(int cellSize, int columns, int rows)
    : _texture(std::make_shared<Texture2D>(cellSize * columns, cellSize * rows, glm::vec4(0.f))),
      _cell(cellSize),
      _columns(columns),
      _rows(rows) {
    // Clamping keeps samples at the atlas border from wrapping round to icons on the opposite
    // side.
    _texture->name = "icons";
    _texture->wrapMode = TextureWrapMode::Clamp;
}

std::shared_ptr<Sprite> IconAtlas::Add(IconGlyph glyph, const glm::vec4& badgeColor, std::string_view name,
                                       Style style) {
    if (_next >= _columns * _rows) return nullptr;
    // Cells fill row by row: with 4 columns of 64 pixels, icon 6 starts at x = 128, y = 64.
    const int cx = (_next % _columns) * _cell, cy = (_next / _columns) * _cell;
    ++_next;
    constexpr int kSamples = 4;  // per axis, for smooth edges
    const bool outlined = style == Style::Outlined;
    // Rim and ink are opaque whatever the badge's alpha; only the filled style's fill keeps that
    // alpha.
    const glm::vec4 rim =
        outlined ? glm::vec4(glm::vec3(badgeColor), 1.f) : glm::vec4(glm::vec3(badgeColor) * 0.55f, 1.f);
    const glm::vec4 fill = outlined ? glm::vec4(0.f) : badgeColor;
    const glm::vec4 ink = outlined ? glm::vec4(glm::vec3(badgeColor), 1.f) : glm::vec4(1.f);
    const float rimStart = outlined ? 0.80f : 0.86f;
    auto& px = _texture->mutablePixels();
    const auto width = static_cast<std::size_t>(_texture->width());
    for (int y = 0; y < _cell; ++y)
        for (int x = 0; x < _cell; ++x) {
            glm::vec4 acc(0.f);
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Maps the sample's place in the cell to -1..1, taken at the middle of each
                    // quarter pixel so the samples lie evenly about the centre. v grows with y, so
                    // the cell's first pixel row is the icon's bottom.
                    const float u = ((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) /
                                     static_cast<float>(_cell)) *
                                        2.f -
                                    1.f;
                    const float v = ((static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) /
                                     static_cast<float>(_cell)) *
                                        2.f -
                                    1.f;
                    const float r = std::sqrt(u * u + v * v);
                    // Skipped samples still count in the division by 16, which fades the badge's
                    // edge: 4 opaque samples of 16 give alpha 0.25. Stopping at 0.96 also leaves a
                    // clear margin against neighbouring cells, 1.28 pixels at the nearest point
                    // for a 64 pixel cell.
                    if (r > 0.96f) continue;
                    glm::vec4 c = r > rimStart ? rim : fill;
                    // Scaling the point up by 1.05 draws the glyph about 5% smaller. Ink is chosen
                    // last, so it wins over both rim and fill.
                    if (GlyphContains(glyph, u * 1.05f, v * 1.05f)) c = ink;
                    // Colour is weighted by alpha here and divided by it again below, so clear
                    // samples do not darken the edges. One red sample among fifteen clear ones
                    // stays pure red with alpha 1/16, stored as 16. The check for zero alpha
                    // avoids dividing by zero in empty pixels.
                    acc += glm::vec4(glm::vec3(c) * c.a, c.a);
                }
            acc /= static_cast<float>(kSamples * kSamples);
            const glm::vec3 rgb = acc.a > 0.f ? glm::vec3(acc) / acc.a : glm::vec3(0.f);
            const std::size_t i =
                ((static_cast<std::size_t>(cy + y)) * width + static_cast<std::size_t>(cx + x)) * 4;
            px[i] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb.r, 0.f, 1.f) * 255.f));
            px[i + 1] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb.g, 0.f, 1.f) * 255.f));
            px[i + 2] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb.b, 0.f, 1.f) * 255.f));
            px[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(acc.a, 0.f, 1.f) * 255.f));
        }
    _texture->Apply();
    return std::make_shared<Sprite>(_texture, glm::vec4(cx, cy, _cell, _cell), name);
}

}  // namespace engine
