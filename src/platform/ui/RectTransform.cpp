#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/UIChanges.h"

namespace engine {

void RectTransform::Set(glm::vec2& field, const glm::vec2& value) {
    if (field == value) return;
    field = value;
    UIChanges::Mark();
}

RectTransform* RectTransform::parentRect() const {
    Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentSpaceRect() const {
    if (const RectTransform* parent = parentRect()) return parent->rect();
    return Rect{-_rootSize.x * 0.5f, -_rootSize.y * 0.5f, _rootSize.x, _rootSize.y};
}

Rect RectTransform::rect() const {
    const glm::vec2 size = ParentSpaceRect().size() * (_anchorMax - _anchorMin) + _sizeDelta;
    const glm::vec2 corner = -_pivot * size;
    return Rect{corner.x, corner.y, size.x, size.y};
}

glm::vec2 RectTransform::pivotPosition() const {
    const Rect parent = ParentSpaceRect();
    // The anchors' reference point is the spot inside the anchor span that matches the pivot,
    // so a stretched element keeps its pivot at the same fraction of the parent.
    const glm::vec2 anchorLow = parent.min() + parent.size() * _anchorMin;
    const glm::vec2 anchorHigh = parent.min() + parent.size() * _anchorMax;
    return anchorLow + (anchorHigh - anchorLow) * _pivot + _anchoredPosition;
}

Rect RectTransform::rectInParent() const {
    Rect r = rect();
    const glm::vec2 p = pivotPosition();
    r.x += p.x;
    r.y += p.y;
    return r;
}

}  // namespace engine
