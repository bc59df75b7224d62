/*
 * Builds and drives a two-part touch stick whose ring and knob are placed by screen pixel rather
 * than by layout. Template assembles the object tree, Initiate turns a fraction of the screen
 * width into the radius, and Process then moves both parts for a given drag. Initiate must come
 * before Process, because with a radius of zero the knob stays at the ring's centre.
 */
#include "character/VirtualStick.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransformUtility.h"

using engine::RectTransform;

namespace {

// Null when the element has no canvas above it; both callers check for that.
engine::Canvas* RootCanvasOf(const RectTransform& rect) {
    engine::Canvas* canvas = rect.gameObject().GetComponentInParent<engine::Canvas>();
    return canvas ? canvas->rootCanvas() : nullptr;
}

// The overlay works in screen pixels, wherever its parts sit in the interface tree and however
// the canvas scales; this moves an element's pivot onto a screen point.
void PlaceAtScreenPoint(RectTransform& rect, const glm::vec2& screen) {
    const RectTransform* parent = rect.parentRect();
    const engine::Canvas* canvas = RootCanvasOf(rect);
    if (!parent || !canvas) return;
    glm::vec2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPoint(*parent, *canvas, screen, local)) return;
    // The point and the pivot are both in the parent's space, so their difference is the shift
    // still needed, whatever the anchors are. With the pivot at (10, 0), the target at (30, 5) and
    // an anchored position of (4, 4), the result is (24, 9).
    rect.SetAnchoredPosition(rect.anchoredPosition() + local - rect.pivotPosition());
}

// Screen pixels per unit of the element's parent space.
float PixelsPerUnit(const RectTransform& rect) {
    const RectTransform* parent = rect.parentRect();
    const engine::Canvas* canvas = RootCanvasOf(rect);
    if (!parent || !canvas) return 1.f;
    const glm::mat3 m = engine::RectTransformUtility::ElementToScreen(*parent, *canvas);
    // The matrix's first column is where one parent unit along x lands on the screen, so its
    // length is the scale even under rotation.
    const float scale = glm::length(glm::vec2(m[0]));
    // Initiate divides by this result, so a collapsed scale falls back to 1 instead of producing a
    // huge or infinite size.
    return scale > 1e-6f ? scale : 1.f;
}

// A white disc with a soft edge; `inner` > 0 cuts a hole, making a ring.
std::shared_ptr<engine::Sprite> RoundSprite(const char* name, float inner) {
    constexpr int kSize = 64;
    auto texture = std::make_shared<engine::Texture2D>(kSize, kSize, glm::vec4(1.f, 1.f, 1.f, 0.f));
    texture->name = name;
    texture->wrapMode = engine::TextureWrapMode::Clamp;
    const float half = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The added 0.5 measures from the pixel's centre, which keeps the disc symmetric in
            // the texture.
            const float r = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;  // 0 centre, 1 edge
            // Multiplying by half turns the distance to the rim back into pixels, so alpha ramps
            // over one pixel: 0.5 pixels inside the rim gives 0.5, one pixel or more gives 1.
            const float outer = std::clamp((1.f - r) * half, 0.f, 1.f);
            // The same one-pixel ramp runs outwards from the hole. With inner 0.82 the hole's
            // radius is about 26 of the 32 pixels, and the product of both ramps leaves a band
            // roughly 6 pixels wide.
            const float hole = inner > 0.f ? std::clamp((r - inner) * half, 0.f, 1.f) : 1.f;
            texture->SetPixel(x, y, glm::vec4(1.f, 1.f, 1.f, outer * hole));
        }
    }
    texture->Apply();
    return std::make_shared<engine::Sprite>(texture, name);
}

engine::GameObject& Part(const char* name, engine::Transform& parent, std::shared_ptr<engine::Sprite> sprite,
                         const glm::vec4& color) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.transform().SetParent(&parent, false);
    go.AddComponent<RectTransform>();
    auto& image = go.AddComponent<engine::Image>();
    image.SetSprite(std::move(sprite));
    image.SetColor(color);
    image.raycastTarget = false;  // presses go to whatever lies under the stick
    return go;
}

}  // namespace

// Reads the object's own active flag, the one Enable and Disable set.
bool VirtualStick::IsShown() const { return gameObject().activeSelf(); }

void VirtualStick::Initiate(float size) {
    // The screen width is read only here, so the radius keeps its value until the next call.
    _size = static_cast<float>(engine::Screen::width()) * size;
    if (RectTransform* b = border.get()) {
        // On a screen 1000 pixels wide, size 0.1 gives a radius of 100 and a ring 280 pixels
        // across; at 2 pixels per unit that is a size of 140 units.
        const float across = _size * kBorderScale / PixelsPerUnit(*b);
        b->SetSizeDelta(glm::vec2(across, across));
    }
}

void VirtualStick::Enable() { gameObject().SetActive(true); }

void VirtualStick::Disable() { gameObject().SetActive(false); }

void VirtualStick::Process(const glm::vec2& direction, const glm::vec3& position) {
    const glm::vec2 at(position.x, position.y);
    if (RectTransform* b = border.get()) PlaceAtScreenPoint(*b, at);
    // The knob comes second because Template makes it a child of the ring: moving the ring
    // afterwards would carry the knob away from its point.
    if (RectTransform* s = stick.get()) PlaceAtScreenPoint(*s, at + direction * _size);
}

engine::Prefab VirtualStick::Template(glm::vec4 ringColor, glm::vec4 knobColor) {
    // The colours are captured by value, as the builder can run after Template has returned.
    return engine::Prefab{"VirtualStick", [ringColor, knobColor]() -> engine::GameObject& {
                              engine::GameObject& root = engine::GameObject::Create("VirtualStick");
                              auto& rootRect = root.AddComponent<RectTransform>();
                              // Anchors at opposite corners with no extra size stretch the root
                              // over its whole parent.
                              rootRect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
                              rootRect.SetSizeDelta({0.f, 0.f});
                              auto& virtualStick = root.AddComponent<VirtualStick>();
                              engine::GameObject& ring = Part("Border", root.transform(),
                                                              RoundSprite("stick-ring", 0.82f), ringColor);
                              // The knob scales with the ring, so one size setting sizes both.
                              engine::GameObject& knob =
                                  Part("Stick", ring.transform(), RoundSprite("stick-knob", 0.f), knobColor);
                              auto* knobRect = knob.GetComponent<RectTransform>();
                              // The knob spans the middle 30 % of the ring, so a ring 280 pixels
                              // across holds a knob of 84.
                              knobRect->SetAnchors({0.35f, 0.35f}, {0.65f, 0.65f});
                              knobRect->SetSizeDelta({0.f, 0.f});
                              virtualStick.border = ring.GetComponent<RectTransform>();
                              virtualStick.stick = knobRect;
                              return root;
                          }};
}
