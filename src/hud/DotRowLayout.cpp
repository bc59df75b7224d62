/*
 * Places the active children that carry a RectTransform side by side about the parent's centre,
 * measuring the whole row before moving anything.
 */
#include "hud/DotRowLayout.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

void DotRowLayout::SetLayoutHorizontal() {
    std::vector<engine::RectTransform*> row;
    for (engine::Transform* child : transform().children())
        if (child->gameObject().activeSelf())
            if (auto* rect = child->gameObject().GetComponent<engine::RectTransform>()) row.push_back(rect);
    float width = 0.f;
    for (const engine::RectTransform* rect : row) width += rect->sizeDelta().x;
    if (!row.empty()) width += spacing * static_cast<float>(row.size() - 1);
    // Two children 20 wide with spacing 10 make 50, so x starts at -25 and the centres land at -15
    // and 15.
    float x = -0.5f * width;
    for (engine::RectTransform* rect : row) {
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetPivot({0.5f, 0.5f});
        rect->SetAnchoredPosition({x + 0.5f * rect->sizeDelta().x, 0.f});
        x += rect->sizeDelta().x + spacing;
    }
}
