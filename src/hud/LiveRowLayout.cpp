/*
 * Adds shrink-to-fit and a per-frame check to the centred row. The layout pass records the child
 * count and the room it worked with; LateUpdate compares both with the present values and forces a
 * rebuild when either differs.
 */
#include "hud/LiveRowLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace {

// Must count the same children as DotRowLayout places, or the width measured here would not match
// the row.
std::size_t ShownChildren(const engine::Transform& row, float* widths) {
    std::size_t count = 0;
    for (const engine::Transform* child : row.children()) {
        if (!child->gameObject().activeSelf()) continue;
        const auto* rect = child->gameObject().GetComponent<engine::RectTransform>();
        if (!rect) continue;
        if (widths) *widths += rect->sizeDelta().x;
        ++count;
    }
    return count;
}

}  // namespace

void LiveRowLayout::SetLayoutHorizontal() {
    DotRowLayout::SetLayoutHorizontal();
    float widths = 0.f;
    const std::size_t count = ShownChildren(transform(), &widths);
    const float needed = widths + (count > 1 ? spacing * static_cast<float>(count - 1) : 0.f);
    auto* own = GetComponent<engine::RectTransform>();
    const float room = own ? own->rect().width : 0.f;
    // Three children 100 wide with spacing 20 need 340; a room of 255 gives scale 0.75. Without a
    // positive room the scale stays 1.
    const float scale = room > 0.f && needed > room ? room / needed : 1.f;
    transform().SetLocalScale({scale, scale, 1.f});
    _laidOutCount = count;
    _laidOutWidth = room;
}

void LiveRowLayout::LateUpdate() {
    auto* own = GetComponent<engine::RectTransform>();
    if (!own) return;
    if (ShownChildren(transform(), nullptr) == _laidOutCount && own->rect().width == _laidOutWidth) return;
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*own);
}
