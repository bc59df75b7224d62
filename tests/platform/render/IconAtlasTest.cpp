/*
 * Checks that icon glyphs can be told apart and that an atlas packs and draws them. Glyph shapes
 * are sampled into 24 × 24 masks, whose filled points and mutual differences are then counted. The
 * atlas test fills every cell and reads the pixels back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/IconAtlas.h"

using namespace engine;

namespace {

// Which points of a 24 × 24 grid over the glyph square are inside the glyph.
std::vector<bool> Footprint(IconGlyph g) {
    std::vector<bool> out;
    // Samples sit at cell centres, mapped to -1..1: x = 0 gives about -0.958 and x = 23 about
    // 0.958, so the border itself is not tested.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            out.push_back(IconAtlas::GlyphContains(g, (static_cast<float>(x) + 0.5f) / 12.f - 1.f,
                                                   (static_cast<float>(y) + 0.5f) / 12.f - 1.f));
    return out;
}

}  // namespace

TEST(IconAtlas, EveryGlyphHasItsOwnShapeAndStaysInsideTheBadge) {
    // This relies on Smile being the last enumerator and on values running from 0 without gaps; a
    // glyph placed after it would not be covered.
    const int count = static_cast<int>(IconGlyph::Smile) + 1;
    std::vector<std::vector<bool>> prints;
    for (int i = 0; i < count; ++i) {
        const auto g = static_cast<IconGlyph>(i);
        prints.push_back(Footprint(g));
        int inside = 0;
        for (bool b : prints.back()) inside += b;
        // Of 576 points, integer division gives limits of 28 and 288, so a glyph must cover 29 to
        // 287 of them.
        EXPECT_GT(inside, 24 * 24 / 20) << "glyph " << i << " is too thin to read";
        EXPECT_LT(inside, 24 * 24 / 2) << "glyph " << i << " fills its badge";
        EXPECT_FALSE(IconAtlas::GlyphContains(g, 0.95f, 0.95f)) << "glyph " << i << " reaches the corner";
    }
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b) {
            int differ = 0;
            for (std::size_t k = 0; k < prints[a].size(); ++k) differ += prints[a][k] != prints[b][k];
            EXPECT_GT(differ, 20) << "glyphs " << a << " and " << b << " look alike";
        }
}

TEST(IconAtlas, IconsFillTheirOwnCellsUntilTheAtlasIsFull) {
    // Two columns by one row of 16-pixel cells: the third Add finds no room and returns null.
    IconAtlas atlas(16, 2, 1);
    auto first = atlas.Add(IconGlyph::Heart, {1, 0, 0, 1}, "heart");
    auto second = atlas.Add(IconGlyph::Star, {0, 0, 1, 1}, "star");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(atlas.Add(IconGlyph::Ring, {0, 1, 0, 1}, "ring"), nullptr);
    EXPECT_EQ(first->rect(), glm::vec4(0, 0, 16, 16));
    EXPECT_EQ(second->rect(), glm::vec4(16, 0, 16, 16));
    EXPECT_EQ(first->texture(), atlas.texture());
    const Texture2D& t = *atlas.texture();
    EXPECT_EQ(t.GetPixel(0, 0).a, 0.f) << "outside the round badge";
    // The badge rim and the white glyph are there.
    bool red = false, white = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const glm::vec4 p = t.GetPixel(x, y);
            // Asking for nearly full alpha skips blended edge pixels. Red needs low green and
            // white needs high green and blue, so no pixel can count as both.
            red = red || (p.a > 0.99f && p.r > 0.9f && p.g < 0.1f);
            white = white || (p.a > 0.99f && p.g > 0.9f && p.b > 0.9f);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(white);
}
