/*
 * Checks that the generated element and skin icons are complete and distinct, by collecting sprite
 * pointers and colours in sets whose sizes must match the number of values asked for.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Engine.h"
#include "scenes/GeneratedIcons.h"

TEST(GeneratedIcons, FifteenElementsAndSixSkinsEachWithTheirOwnIconAndColour) {
    engine::Engine engine;
    std::set<const engine::Sprite*> sprites;
    std::set<std::tuple<float, float, float>> colours;
    for (int i = 0; i < 15; ++i) {
        const auto e = static_cast<EElement>(i);
        auto icon = GeneratedIcons::Element(e);
        ASSERT_NE(icon, nullptr) << i;
        sprites.insert(icon.get());
        const glm::vec4 c = GeneratedIcons::ElementColor(e);
        colours.insert({c.r, c.g, c.b});
        EXPECT_EQ(GeneratedIcons::Element(e), icon) << "made once";
    }
    for (int i = 0; i < 6; ++i) {
        auto icon = GeneratedIcons::Skin(static_cast<ESkin>(i));
        ASSERT_NE(icon, nullptr) << i;
        // The set already holds the fifteen element sprites, so six new ones must bring it to 21;
        // a skin that reused an element's sprite would leave it smaller.
        sprites.insert(icon.get());
        EXPECT_EQ(icon->texture(), GeneratedIcons::Element(EElement::Fire)->texture()) << "one atlas for all";
    }
    EXPECT_EQ(sprites.size(), 21u);
    EXPECT_EQ(colours.size(), 15u);
    EXPECT_EQ(GeneratedIcons::Element(EElement::None), nullptr);
    EXPECT_EQ(GeneratedIcons::Element(static_cast<EElement>(15)), nullptr);
    EXPECT_EQ(GeneratedIcons::Skin(static_cast<ESkin>(-1)), nullptr);
}
