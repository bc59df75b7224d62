/*
 * Checks that one forced layout pass places the row's active children in sibling order, separated
 * by the spacing and centred as a group on the row's middle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hud/DotRowLayout.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/World.h"

namespace {

TEST(DotRowLayout, PutsTheShownChildrenSideBySideCentredWithTheSpacingBetween) {
    test::World world;
    engine::GameObject& row = engine::GameObject::Create("Row");
    auto& rowRect = row.AddComponent<engine::RectTransform>();
    row.AddComponent<DotRowLayout>().spacing = 10.f;
    std::vector<engine::RectTransform*> dots;
    for (float width : {40.f, 20.f, 99.f, 40.f}) {
        engine::GameObject& dot = engine::GameObject::Create("Dot");
        dot.transform().SetParent(&row.transform(), false);
        auto& rect = dot.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({width, 30.f});
        dots.push_back(&rect);
    }
    dots[2]->gameObject().SetActive(false);  // a hidden child takes no room
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rowRect);
    // 40 + 10 + 20 + 10 + 40 = 120 across, from -60 to 60.
    EXPECT_EQ(dots[0]->anchoredPosition(), glm::vec2(-40.f, 0.f));
    // The visible spans run from -60 to -20, -10 to 10 and 20 to 60, so the centres are -40, 0 and
    // 40; counting the hidden 99 would shift every one.
    EXPECT_EQ(dots[1]->anchoredPosition(), glm::vec2(0.f, 0.f));
    EXPECT_EQ(dots[3]->anchoredPosition(), glm::vec2(40.f, 0.f));
    EXPECT_EQ(dots[0]->anchorMin(), glm::vec2(0.5f, 0.5f));
}

}  // namespace
