/*
 * Checks a row that lays itself out during ordinary frames: the test changes its children, steps
 * the world and reads the positions back without asking for a rebuild. The row is 1000 wide; while
 * its buttons and spacing fit, only positions change, and when they do not, the row's own scale is
 * reduced. Hidden and destroyed children stop taking room.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hud/LiveRowLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "support/World.h"

namespace {

struct LiveRow : ::testing::Test {
    test::World world;
    // Members are initialised in declaration order, so the world has to stay above the objects
    // created in it.
    engine::GameObject& row = engine::GameObject::Create("Row");
    engine::RectTransform& rowRect = row.AddComponent<engine::RectTransform>();

    LiveRow() {
        rowRect.SetSizeDelta({1000.f, 400.f});
        row.AddComponent<LiveRowLayout>().spacing = 60.f;
    }
    engine::RectTransform& Add(float width) {
        engine::GameObject& child = engine::GameObject::Create("Button");
        child.transform().SetParent(&row.transform(), false);
        auto& rect = child.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({width, 400.f});
        return rect;
    }
};

TEST_F(LiveRow, LaysOutAgainWhenAChildComesOrGoesAndShrinksAsAWholeWhenTooWide) {
    engine::RectTransform& first = Add(440.f);
    world.Step();
    EXPECT_EQ(first.anchoredPosition(), glm::vec2(0.f, 0.f)) << "one button, in the middle";

    engine::RectTransform& second = Add(440.f);
    world.Step();
    // 440 + 60 + 440 = 940 across, from -470 to 470.
    EXPECT_EQ(first.anchoredPosition(), glm::vec2(-250.f, 0.f));
    EXPECT_EQ(second.anchoredPosition(), glm::vec2(250.f, 0.f));
    EXPECT_EQ(row.transform().localScale(), glm::vec3(1.f));

    engine::RectTransform& third = Add(440.f);
    world.Step();
    // 1440 across does not fit 1000: the row shrinks, the buttons keep their own scale.
    EXPECT_FLOAT_EQ(row.transform().localScale().x, 1000.f / 1440.f);
    EXPECT_EQ(third.transform().localScale(), glm::vec3(1.f));
    // Positions are in the row's unscaled units: the buttons span -720 to 720, so the third runs
    // from 280 to 720 with its centre at 500.
    EXPECT_EQ(third.anchoredPosition(), glm::vec2(500.f, 0.f));

    third.gameObject().SetActive(false);
    world.Step();
    EXPECT_EQ(row.transform().localScale(), glm::vec3(1.f)) << "fits again";
    EXPECT_EQ(first.anchoredPosition(), glm::vec2(-250.f, 0.f));

    engine::Destroy(second.gameObject());
    world.Step(2);
    EXPECT_EQ(first.anchoredPosition(), glm::vec2(0.f, 0.f));
}

}  // namespace
