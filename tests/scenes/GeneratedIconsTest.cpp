/*
 * Checks the icons made for elements and skins: each has its own sprite, all of them lie in one
 * atlas texture, and values outside the known kinds give null. The first test counts distinct
 * sprites and colours and asks twice for the same icon to see that it is reused. The second looks
 * at the atlas pixels to prove that the outlined icons are hollow and the full ones are not.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "scenes/GeneratedIcons.h"

TEST(GeneratedIcons, FifteenElementsAndSixSkinsEachWithTheirOwnIconAndColour) {
    engine::Engine engine;
    std::set<const engine::Sprite*> sprites;
    // Keyed on red, green and blue without alpha, so two elements that differ in alpha alone would
    // count as one colour and fail the check for 15.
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
        sprites.insert(icon.get());
        EXPECT_EQ(icon->texture(), GeneratedIcons::Element(EElement::Fire)->texture()) << "one atlas for all";
    }
    EXPECT_EQ(sprites.size(), 21u);
    EXPECT_EQ(colours.size(), 15u);
    // Values that stand for no icon give null: None, the first number past the fifteen elements,
    // and a negative skin.
    EXPECT_EQ(GeneratedIcons::Element(EElement::None), nullptr);
    EXPECT_EQ(GeneratedIcons::Element(static_cast<EElement>(15)), nullptr);
    EXPECT_EQ(GeneratedIcons::Skin(static_cast<ESkin>(-1)), nullptr);
}

// Inventory cells show the outlined icon and fill the full one in over it: the outline is its own
// picture in the same atlas, with the badge left clear inside its ring.
TEST(GeneratedIcons, EachIconHasAnOutlinedVariantWithAClearBadge) {
    engine::Engine engine;
    // Share of the pixels well inside the ring that let the background through.
    auto clearInside = [](const engine::Sprite& s) {
        const auto& t = *s.texture();
        // The sprite's place in the atlas, in pixels: x and y hold the corner, z the width and w
        // the height.
        const glm::vec4 r = s.rect();
        int inside = 0, clear = 0;
        for (int y = 0; y < static_cast<int>(r.w); ++y)
            for (int x = 0; x < static_cast<int>(r.z); ++x) {
                // Maps pixel centres to the range -1 to 1 across the sprite. With a width of 64, x
                // = 0 gives about -0.984 and x = 32 about 0.016.
                const float u = (x + 0.5f) / r.z * 2.f - 1.f, v = (y + 0.5f) / r.w * 2.f - 1.f;
                // Keeps to a disc of 0.7 of the half size, so the ring and the corners do not
                // count.
                if (u * u + v * v > 0.7f * 0.7f) continue;
                ++inside;
                // Index of the alpha byte, with four bytes to a pixel and rows as wide as the
                // whole atlas, not the sprite. In an atlas 256 wide, the pixel at column 2 of row
                // 1 is at (256 + 2) * 4 + 3 = 1035.
                const std::size_t i =
                    (static_cast<std::size_t>(r.y + y) * static_cast<std::size_t>(t.width()) +
                     static_cast<std::size_t>(r.x + x)) *
                        4 +
                    3;
                if (t.pixels()[i] == 0) ++clear;
            }
        // An empty rect would give 0 / 0, which is not a number and fails both comparisons made
        // with this result.
        return static_cast<float>(clear) / static_cast<float>(inside);
    };
    std::vector<std::pair<std::shared_ptr<engine::Sprite>, std::shared_ptr<engine::Sprite>>> pairs;
    for (int i = 0; i < 15; ++i)
        pairs.emplace_back(GeneratedIcons::Element(static_cast<EElement>(i)),
                           GeneratedIcons::ElementOutlined(static_cast<EElement>(i)));
    for (int i = 0; i < 6; ++i)
        pairs.emplace_back(GeneratedIcons::Skin(static_cast<ESkin>(i)),
                           GeneratedIcons::SkinOutlined(static_cast<ESkin>(i)));
    std::set<const engine::Sprite*> outlines;
    for (const auto& [full, outlined] : pairs) {
        // Fatal, because the pointer is dereferenced below for its name, texture and pixels.
        ASSERT_NE(outlined, nullptr);
        outlines.insert(outlined.get());
        EXPECT_EQ(outlined->texture(), full->texture()) << outlined->name;
        EXPECT_EQ(clearInside(*full), 0.f) << full->name;
        EXPECT_GT(clearInside(*outlined), 0.3f) << outlined->name;
    }
    EXPECT_EQ(outlines.size(), 21u);
    EXPECT_EQ(GeneratedIcons::ElementOutlined(EElement::None), nullptr);
    EXPECT_EQ(GeneratedIcons::SkinOutlined(static_cast<ESkin>(6)), nullptr);
}
