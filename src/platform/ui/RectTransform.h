#pragma once
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace engine {

// The rectangle of an interface element, laid out inside its parent's rectangle by anchors.
// Anchors are fractions of the parent rectangle (0,0 its lower-left corner, 1,1 its upper-right);
// when they differ the element stretches with the parent, and sizeDelta is what it has on top of
// the anchored span. anchoredPosition places the pivot relative to the anchors' reference point.
//
// The rectangle's place comes from here; rotation, scale and depth stay on the object's Transform.
// Everything is computed on demand from the parent chain, so a parent that resizes or a reparented
// element is right at once.
class RectTransform final : public Component {
public:
    const glm::vec2& anchorMin() const { return _anchorMin; }
    const glm::vec2& anchorMax() const { return _anchorMax; }
    const glm::vec2& pivot() const { return _pivot; }
    const glm::vec2& anchoredPosition() const { return _anchoredPosition; }
    const glm::vec2& sizeDelta() const { return _sizeDelta; }
    // Each setter tells the renderer the interface changed, when the value does.
    void SetAnchorMin(const glm::vec2& v) { Set(_anchorMin, v); }
    void SetAnchorMax(const glm::vec2& v) { Set(_anchorMax, v); }
    void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
        Set(_anchorMin, min);
        Set(_anchorMax, max);
    }
    void SetPivot(const glm::vec2& v) { Set(_pivot, v); }
    void SetAnchoredPosition(const glm::vec2& v) { Set(_anchoredPosition, v); }
    void SetSizeDelta(const glm::vec2& v) { Set(_sizeDelta, v); }

    // The size of the area an element lays itself out in when its parent object has no
    // RectTransform (the canvas sets it to the screen). Centred on the parent's origin.
    const glm::vec2& rootSize() const { return _rootSize; }
    void SetRootSize(const glm::vec2& v) { Set(_rootSize, v); }

    // The RectTransform on the parent object, or null at the top of an interface tree.
    RectTransform* parentRect() const;

    // In this element's own space: the pivot is the origin.
    Rect rect() const;
    // Where the pivot sits in the parent's space (whose origin is the parent's pivot).
    glm::vec2 pivotPosition() const;
    // rect() moved into the parent's space.
    Rect rectInParent() const;

private:
    static void Set(glm::vec2& field, const glm::vec2& value);
    // The parent's rectangle in the parent's own space, or the root area.
    Rect ParentSpaceRect() const;

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _anchoredPosition{0.f, 0.f};
    glm::vec2 _sizeDelta{100.f, 100.f};
    glm::vec2 _rootSize{0.f, 0.f};
};

}  // namespace engine
