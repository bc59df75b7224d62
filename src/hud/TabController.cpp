/*
 * Sets the minimum size on its own LayoutElement from its first child and that child's children.
 */
#include "hud/TabController.h"

#include <algorithm>

#include "platform/core/GameObject.h"

void TabController::CalculateLayoutInputVertical() {
    if (_layoutElement && _root) {
        float tallest = 0.f;
        for (engine::Transform* child : _root->transform().children()) {
            if (auto* rect = child->gameObject().GetComponent<engine::RectTransform>())
                tallest = std::max(tallest, rect->rect().size().y);
        }
        // Children of height 40 and 65 give 65; with no children it is 0.
        _layoutElement->minHeight = tallest;
        _layoutElement->minWidth = _root->rect().size().x;
        return;
    }
    // Runs again on each pass until both references are found.
    if (engine::Transform* first = transform().GetChild(0))
        _root = first->gameObject().GetComponent<engine::RectTransform>();
    _layoutElement = gameObject().GetComponent<engine::LayoutElement>();
}
