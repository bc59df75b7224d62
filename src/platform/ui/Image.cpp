/*
 * Builds the triangles of a sprite or plain colour rectangle, whole or partly filled. PopulateMesh
 * first settles a Box of corners and matching texture coordinates, then emits one quad, a cropped
 * quad or a fan from Radial. The setters share Set, which reports a change only when the value
 * differs.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <utility>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

struct Box {
    glm::vec2 min, max;
    glm::vec2 uvMin, uvMax;
    // Maps a point linearly from the box to its texture coordinates. The tiny lower bound on the
    // size avoids dividing by zero when the box is flat.
    glm::vec2 UvAt(const glm::vec2& p) const {
        const glm::vec2 f = (p - min) / glm::max(max - min, glm::vec2(1e-9f));
        return uvMin + (uvMax - uvMin) * f;
    }
};

// The point where a ray from the box centre at `angle` (radians, 0 = +x, counter-clockwise) leaves
// the box.
glm::vec2 EdgePoint(const Box& b, float angle) {
    const glm::vec2 c = (b.min + b.max) * 0.5f, h = (b.max - b.min) * 0.5f;
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    // A ray parallel to a pair of sides never meets them; infinity leaves the choice to the other
    // pair.
    const float tx = std::abs(d.x) > 1e-9f ? h.x / std::abs(d.x) : Mathf::Infinity;
    const float ty = std::abs(d.y) > 1e-9f ? h.y / std::abs(d.y) : Mathf::Infinity;
    return c + d * std::min(tx, ty);
}

// Draws a fan of triangles around the box centre. For a square box, origin 2, clockwise and amount
// 0.25, the sweep runs from 90 to 0 degrees and is cut at the 45 degree corner, giving two
// triangles. Clockwise sweeps produce the opposite winding to counter-clockwise ones.
void Radial(const Box& b, float amount, int origin, bool clockwise, const glm::vec4& color, UIMesh& mesh) {
    if (amount <= 0.f) return;
    const glm::vec2 c = (b.min + b.max) * 0.5f, h = (b.max - b.min) * 0.5f;
    // Origins start pointing down, right, up, left.
    const float starts[4] = {-Mathf::PI * 0.5f, 0.f, Mathf::PI * 0.5f, Mathf::PI};
    // Origins outside 0..3 wrap around, negative ones too: -1 becomes 3.
    const float start = starts[((origin % 4) + 4) % 4];
    const float sweep = amount * 2.f * Mathf::PI * (clockwise ? -1.f : 1.f);
    // Break the sweep at the corners so each piece lies against one straight edge.
    std::vector<float> cuts{start};
    // The corner angles depend on the box's proportions; they are multiples of 45 degrees only in
    // a square.
    const float cornerAngles[4] = {std::atan2(h.y, h.x), std::atan2(h.y, -h.x), std::atan2(-h.y, -h.x),
                                   std::atan2(-h.y, h.x)};
    std::vector<float> inside;
    for (float corner : cornerAngles) {
        // Bring the corner into the sweep's direction of travel from the start.
        float rel = corner - start;
        if (clockwise) rel = -rel;
        // fmod keeps the sign of its input, so a turn is added and the remainder taken again to
        // land in 0 up to a full turn: -135 degrees becomes 225.
        rel = std::fmod(std::fmod(rel, 2.f * Mathf::PI) + 2.f * Mathf::PI, 2.f * Mathf::PI);
        // Corners lying on the start or end of the sweep are dropped, as they would only add
        // slivers without area.
        if (rel > 1e-6f && rel < std::abs(sweep) - 1e-6f) inside.push_back(rel);
    }
    // The corners were measured from the start in the direction of travel, so ascending order is
    // the order the sweep meets them.
    std::sort(inside.begin(), inside.end());
    for (float rel : inside) cuts.push_back(start + (clockwise ? -rel : rel));
    cuts.push_back(start + sweep);
    const UIVertex centre{c, b.UvAt(c), color};
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const glm::vec2 p0 = EdgePoint(b, cuts[i]), p1 = EdgePoint(b, cuts[i + 1]);
        mesh.AddTriangle(centre, {p0, b.UvAt(p0), color}, {p1, b.UvAt(p1), color});
    }
}

}  // namespace

// Sprites compare by pointer, so altering one in place does not count as a change here.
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

const Texture* Image::mainTexture() const { return _sprite ? _sprite->texture().get() : nullptr; }

void Image::PopulateMesh(UIMesh& mesh) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const glm::vec4 uv = _sprite ? _sprite->uvRect() : glm::vec4(0, 0, 1, 1);
    Box b{r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}};
    // A square sprite in a 200x100 rectangle has want 1 against a ratio of 2, so the width shrinks
    // to 100 and the box is centred again.
    if (_preserveAspect && _sprite && _sprite->size().x > 0.f && _sprite->size().y > 0.f) {
        const float want = _sprite->size().x / _sprite->size().y;
        glm::vec2 size = r.size();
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
    // A full fill takes this path whatever the method, so Radial is only reached with less than a
    // whole turn.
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
            // With a width of 200 and a fill of 0.25 the span is 50: origin 0 keeps the left 50,
            // and any other value the right 50.
            const float span = (b.max[axis] - b.min[axis]) * _fillAmount;
            if (_fillOrigin == 0) {
                hi[axis] = b.min[axis] + span;
            } else {
                lo[axis] = b.max[axis] - span;
            }
            // Taking the coordinates at the cut corners crops the sprite instead of squeezing it
            // into the filled part.
            mesh.AddQuad(lo, hi, b.UvAt(lo), b.UvAt(hi), col);
            break;
        }
        case FillMethod::Radial360:
            Radial(b, _fillAmount, _fillOrigin, _fillClockwise, col, mesh);
            break;
    }
}

}  // namespace engine
