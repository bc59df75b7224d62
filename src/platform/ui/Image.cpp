/*
 * Turns an image's settings into triangles: a whole or cropped quad, a radial fan, or a rounded
 * outline with a soft rim. PopulateMesh fits a Box to the rectangle and the sprite's proportions,
 * then picks one of those routes. Rounded shapes go through RoundedOutline, then ClipOutline for
 * partial fills, then FillOutline, which relies on the counter-clockwise order the first two keep.
 * Texture coordinates come from the Box before any cropping, so a partial fill reveals part of the
 * sprite instead of squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <utility>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

struct Box {
    glm::vec2 min, max;
    glm::vec2 uvMin, uvMax;
    glm::vec2 UvAt(const glm::vec2& p) const {
        // The floor keeps a flat box from dividing by zero. Points outside the box extrapolate,
        // which the faded rim in FillOutline uses.
        const glm::vec2 f = (p - min) / glm::max(max - min, glm::vec2(1e-9f));
        return uvMin + (uvMax - uvMin) * f;
    }
};

// The point where a ray from the box centre at `angle` (radians, 0 = +x, counter-clockwise) leaves
// the box.
glm::vec2 EdgePoint(const Box& b, float angle) {
    const glm::vec2 c = (b.min + b.max) * 0.5f, h = (b.max - b.min) * 0.5f;
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    // The ray leaves through whichever side it reaches first; a direction parallel to a pair of
    // sides never reaches them, hence infinity. For half-size 2 by 1 at angle 0, tx is 2 and ty
    // infinite, giving the middle of the right edge.
    const float tx = std::abs(d.x) > 1e-9f ? h.x / std::abs(d.x) : Mathf::Infinity;
    const float ty = std::abs(d.y) > 1e-9f ? h.y / std::abs(d.y) : Mathf::Infinity;
    return c + d * std::min(tx, ty);
}

// A half fill of a square from the bottom, clockwise, starts at -90 degrees and sweeps -180. The
// corners 45 and 135 degrees along fall inside, so the cuts are -90, -135, -225 and -270: three
// triangles covering the left half.
void Radial(const Box& b, float amount, int origin, bool clockwise, const glm::vec4& color, UIMesh& mesh) {
    if (amount <= 0.f) return;
    const glm::vec2 c = (b.min + b.max) * 0.5f, h = (b.max - b.min) * 0.5f;
    // Origins start pointing down, right, up, left.
    const float starts[4] = {-Mathf::PI * 0.5f, 0.f, Mathf::PI * 0.5f, Mathf::PI};
    // Wraps origins outside 0..3, negatives included: -1 becomes 3.
    const float start = starts[((origin % 4) + 4) % 4];
    const float sweep = amount * 2.f * Mathf::PI * (clockwise ? -1.f : 1.f);
    // Break the sweep at the corners so each piece lies against one straight edge.
    std::vector<float> cuts{start};
    const float cornerAngles[4] = {std::atan2(h.y, h.x), std::atan2(h.y, -h.x), std::atan2(-h.y, -h.x),
                                   std::atan2(-h.y, h.x)};
    std::vector<float> inside;
    for (float corner : cornerAngles) {
        // Bring the corner into the sweep's direction of travel from the start.
        float rel = corner - start;
        if (clockwise) rel = -rel;
        // fmod keeps the sign of its input, so a full turn is added and the remainder taken again
        // to get a non-negative angle.
        rel = std::fmod(std::fmod(rel, 2.f * Mathf::PI) + 2.f * Mathf::PI, 2.f * Mathf::PI);
        if (rel > 1e-6f && rel < std::abs(sweep) - 1e-6f) inside.push_back(rel);
    }
    std::sort(inside.begin(), inside.end());
    for (float rel : inside) cuts.push_back(start + (clockwise ? -rel : rel));
    cuts.push_back(start + sweep);
    const UIVertex centre{c, b.UvAt(c), color};
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const glm::vec2 p0 = EdgePoint(b, cuts[i]), p1 = EdgePoint(b, cuts[i + 1]);
        mesh.AddTriangle(centre, {p0, b.UvAt(p0), color}, {p1, b.UvAt(p1), color});
    }
}

// The rounded box as a convex outline, counter-clockwise, each corner a quarter circle in steps
// fine enough that no facet shows at the size it is drawn (`pixels` screen pixels per unit).
void RoundedOutline(const Box& b, float radius, float pixels, std::vector<glm::vec2>& out) {
    const glm::vec2 size = b.max - b.min;
    const float r = std::min(radius, std::min(size.x, size.y) * 0.5f);
    // A radius of 12 units at 2 pixels per unit gives 8 steps, so 9 points a corner; the limits
    // keep tiny corners round and large ones cheap.
    const int steps = std::clamp(static_cast<int>(std::ceil(r * pixels / 3.f)), 2, 16);
    const glm::vec2 centres[4] = {{b.max.x - r, b.max.y - r},
                                  {b.min.x + r, b.max.y - r},
                                  {b.min.x + r, b.min.y + r},
                                  {b.max.x - r, b.min.y + r}};
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= steps; ++i) {
            const float a = (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(steps)) *
                            Mathf::PI * 0.5f;
            out.push_back(centres[corner] + glm::vec2(std::cos(a), std::sin(a)) * r);
        }
}

// Keeps the part of a convex outline inside `clip` (one edge at a time).
void ClipOutline(std::vector<glm::vec2>& points, const Box& clip) {
    std::vector<glm::vec2> in;
    for (int edge = 0; edge < 4 && !points.empty(); ++edge) {
        const int axis = edge % 2;
        const bool low = edge < 2;
        const float bound = low ? clip.min[axis] : clip.max[axis];
        auto inside = [&](const glm::vec2& p) { return low ? p[axis] >= bound : p[axis] <= bound; };
        // Each pass clips the previous pass's result against one side, in the order left, bottom,
        // right, top.
        in.swap(points);
        points.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            const glm::vec2 a = in[i], c = in[(i + 1) % in.size()];
            if (inside(a)) points.push_back(a);
            if (inside(a) != inside(c)) {
                // The ends lie on different sides of the bound, so the divisor is not zero. When a
                // sits exactly on the bound, t is 0 and the point repeats, which the pass below
                // removes.
                const float t = (bound - a[axis]) / (c[axis] - a[axis]);
                points.push_back(a + (c - a) * t);
            }
        }
    }
    // Cuts leave points on top of each other; an edge of no length has no outward side.
    std::vector<glm::vec2> kept;
    for (const glm::vec2& p : points)
        if (kept.empty() || glm::distance(kept.back(), p) > 1e-4f) kept.push_back(p);
    while (kept.size() > 1 && glm::distance(kept.front(), kept.back()) <= 1e-4f) kept.pop_back();
    points = std::move(kept);
}

// A fan over the outline, ringed by a strip that fades to nothing `feather` units outwards, so the
// edge is smooth without multisampling.
void FillOutline(const std::vector<glm::vec2>& points, const Box& b, float feather, const glm::vec4& color,
                 UIMesh& mesh) {
    const std::size_t n = points.size();
    if (n < 3) return;
    glm::vec2 centre(0.f);
    for (const glm::vec2& p : points) centre += p;
    centre /= static_cast<float>(n);
    // Indices count from here because the mesh may already hold vertices. The centre takes base,
    // outline point i takes base + 1 + 2i, and its faded partner the slot after that.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({centre, b.UvAt(centre), color});
    glm::vec4 clear = color;
    clear.a = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 prev = points[(i + n - 1) % n], p = points[i], next = points[(i + 1) % n];
        // With a counter-clockwise outline the right-hand side of an edge is outside: an edge
        // going up, (0,1), gives (1,0).
        auto outward = [](glm::vec2 d) { return glm::normalize(glm::vec2(d.y, -d.x)); };
        glm::vec2 normal = outward(p - prev) + outward(next - p);
        const float len = glm::length(normal);
        // Opposed edge normals cancel out, as at the tip of a sliver; the next edge's normal then
        // stands in.
        normal = len > 1e-6f ? normal / len : outward(next - p);
        const glm::vec2 out = p + normal * feather;
        mesh.vertices.push_back({p, b.UvAt(p), color});
        mesh.vertices.push_back({out, b.UvAt(out), clear});
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t j = (i + 1) % static_cast<std::uint32_t>(n);
        const std::uint32_t pi = base + 1 + 2 * i, po = pi + 1, pj = base + 1 + 2 * j, pjo = pj + 1;
        mesh.indices.insert(mesh.indices.end(), {base, pi, pj, pi, po, pjo, pi, pjo, pj});
    }
}

}  // namespace

// Sprites compare by pointer, so setting the same one again reports nothing.
template <class V>
void Image::Set(V& field, V value) {
    if (field == value) return;
    field = std::move(value);
    Changed();
}

void Image::SetSprite(std::shared_ptr<Sprite> value) { Set(_sprite, std::move(value)); }
void Image::SetType(ImageType value) { Set(_type, value); }
void Image::SetFillMethod(FillMethod value) { Set(_fillMethod, value); }
void Image::SetFillOrigin(int value) { Set(_fillOrigin, value); }
void Image::SetFillClockwise(bool value) { Set(_fillClockwise, value); }
void Image::SetPreserveAspect(bool value) { Set(_preserveAspect, value); }
void Image::SetFillAmount(float value) { Set(_fillAmount, Mathf::Clamp01(value)); }
void Image::SetCornerRadius(float value) {
    // NaN never equals itself, so storing it would report a change on every call; infinity also
    // becomes 0.
    Set(_cornerRadius, std::isfinite(value) ? std::max(0.f, value) : 0.f);
}

bool Image::HitTest(const glm::vec2& p) const {
    const RectTransform* rt = rectTransform();
    if (!rt || !rt->rect().Contains(p)) return false;
    if (_cornerRadius <= 0.f) return true;
    const Rect r = rt->rect();
    // Past half the shorter side, the clamp's lower bound would exceed its upper one. With a 100
    // by 100 rectangle and radius 20, a point 1,1 in from a corner is about 26.9 from the nearest
    // point at 20,20 and misses.
    const float radius = std::min(_cornerRadius, std::min(r.width, r.height) * 0.5f);
    // The nearest point of the box shrunk by the radius is within the radius of every point inside.
    const glm::vec2 nearest = glm::clamp(p, r.min() + radius, r.max() - radius);
    return glm::distance(nearest, p) <= radius + 1e-4f;
}

const Texture* Image::mainTexture() const { return _sprite ? _sprite->texture().get() : nullptr; }

void Image::PopulateMesh(UIMesh& mesh) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const glm::vec4 uv = _sprite ? _sprite->uvRect() : glm::vec4(0, 0, 1, 1);
    // uvRect is read as two opposite corners, not as a corner and a size.
    Box b{r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}};
    if (_preserveAspect && _sprite && _sprite->size().x > 0.f && _sprite->size().y > 0.f) {
        const float want = _sprite->size().x / _sprite->size().y;
        glm::vec2 size = r.size();
        // A 200 by 100 sprite wants 2: a 300 by 100 rectangle narrows to 200 by 100, a 100 by 100
        // one flattens to 100 by 50.
        if (size.x / std::max(size.y, 1e-9f) > want) {
            size.x = size.y * want;
        } else {
            size.y = size.x / want;
        }
        const glm::vec2 c = r.center();
        b.min = c - size * 0.5f;
        b.max = c + size * 0.5f;
    }
    const glm::vec4 col = EffectiveColor();
    const bool cut = _type == ImageType::Filled && _fillAmount < 1.f;
    // A partial radial fill skips this branch and is drawn with square corners below; a full one
    // is still rounded.
    if (_cornerRadius > 0.f && b.max.x > b.min.x && b.max.y > b.min.y &&
        (!cut || _fillMethod != FillMethod::Radial360)) {
        if (cut && _fillAmount <= 0.f) return;
        const Canvas* c = canvas();
        const float pixels = c ? c->scaleFactor() : 1.f;
        std::vector<glm::vec2> outline;
        RoundedOutline(b, _cornerRadius, pixels, outline);
        if (cut) {
            const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
            Box keep = b;
            const float span = (b.max[axis] - b.min[axis]) * _fillAmount;
            if (_fillOrigin == 0)
                keep.max[axis] = b.min[axis] + span;
            else
                keep.min[axis] = b.max[axis] - span;
            ClipOutline(outline, keep);
        }
        // The rim is one screen pixel in canvas units: 0.5 at scale 2.
        FillOutline(outline, b, 1.f / std::max(pixels, 1e-3f), col, mesh);
        return;
    }
    if (_type == ImageType::Simple || _fillAmount >= 1.f) {
        mesh.AddQuad(b.min, b.max, b.uvMin, b.uvMax, col);
        return;
    }
    if (_fillAmount <= 0.f) return;
    switch (_fillMethod) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
            glm::vec2 lo = b.min, hi = b.max;
            // On a bar from 0 to 200 filled to 0.25 from the far side, span is 50 and lo becomes
            // 150, so the last quarter of the sprite shows.
            const float span = (b.max[axis] - b.min[axis]) * _fillAmount;
            if (_fillOrigin == 0) {
                hi[axis] = b.min[axis] + span;
            } else {
                lo[axis] = b.max[axis] - span;
            }
            mesh.AddQuad(lo, hi, b.UvAt(lo), b.UvAt(hi), col);
            break;
        }
        case FillMethod::Radial360:
            Radial(b, _fillAmount, _fillOrigin, _fillClockwise, col, mesh);
            break;
    }
}

}  // namespace engine
