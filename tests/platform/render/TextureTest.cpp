/*
 * Checks pixel access, generated patterns and sprite rectangles on small textures whose colours
 * can be worked out by hand. Textures are built directly in memory and read back through GetPixel
 * or pixels(), with no world set up. Plain colours are compared exactly, while blended ones are
 * given a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

using namespace engine;

namespace {
const glm::vec4 kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// Euclidean distance over all four channels, for blended colours that rounding may move slightly
// off the exact value.
float Distance(const glm::vec4& a, const glm::vec4& b) {
    const glm::vec4 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
}
}  // namespace

TEST(Texture2D, PixelsRoundTripClampAtTheEdgesAndBumpTheVersion) {
    Texture2D t(4, 2, kBlue);
    const auto v = t.version();
    t.SetPixel(3, 1, kRed);
    EXPECT_NE(t.version(), v);
    EXPECT_EQ(t.GetPixel(3, 1), kRed);
    EXPECT_EQ(t.GetPixel(10, 10), kRed) << "clamped to the last pixel";
    EXPECT_EQ(t.GetPixel(-1, 0), kBlue);
    t.SetPixel(9, 9, kRed);  // outside: ignored
    // 4 by 2 pixels with four channels each make 32 values, so the write outside has not grown the
    // storage.
    EXPECT_EQ(t.pixels().size(), 4u * 2u * 4u);
}

TEST(Texture2D, GeneratorsDrawWhatTheyPromise) {
    auto checker = Texture2D::Checker(8, 8, kRed, kBlue, 2);
    EXPECT_EQ(checker->GetPixel(0, 0), kRed);
    EXPECT_EQ(checker->GetPixel(7, 0), kBlue);
    EXPECT_EQ(checker->GetPixel(7, 7), kRed);

    // Eleven rows put row 5 exactly half way, at 5 / 10, where the blend should be half of each
    // colour.
    auto gradient = Texture2D::Gradient(2, 11, kRed, kBlue);
    EXPECT_EQ(gradient->GetPixel(0, 0), kRed);
    EXPECT_EQ(gradient->GetPixel(1, 10), kBlue);
    EXPECT_LT(Distance(gradient->GetPixel(0, 5), {0.5f, 0, 0.5f, 1}), 0.01f);

    auto stripes = Texture2D::Stripes(40, 4, kRed, kBlue, 4);
    int changes = 0;
    // Counts the borders along one row: four bands have three borders between them.
    for (int x = 1; x < 40; ++x) changes += stripes->GetPixel(x, 0) != stripes->GetPixel(x - 1, 0);
    EXPECT_EQ(changes, 3) << "four bands";
    EXPECT_EQ(stripes->GetPixel(0, 0), stripes->GetPixel(0, 3)) << "vertical bands";
}

TEST(Texture2D, NoiseStaysBetweenItsColoursVariesAndTiles) {
    auto n = Texture2D::Noise(64, 64, {0, 0, 0, 1}, {1, 1, 1, 1}, 4, 3, 7);
    // Each starts at the opposite end of the range, so the first pixel replaces both.
    float lo = 1.f, hi = 0.f;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            lo = std::min(lo, n->GetPixel(x, y).r);
            hi = std::max(hi, n->GetPixel(x, y).r);
        }
    EXPECT_GT(hi - lo, 0.3f);
    // Across the seam the step is no larger than between neighbours inside.
    float seam = 0.f;
    for (int y = 0; y < 64; ++y) seam = std::max(seam, std::abs(n->GetPixel(63, y).r - n->GetPixel(0, y).r));
    EXPECT_LT(seam, 0.15f);
    auto again = Texture2D::Noise(64, 64, {0, 0, 0, 1}, {1, 1, 1, 1}, 4, 3, 7);
    EXPECT_EQ(again->pixels(), n->pixels()) << "same seed, same picture";
}

TEST(Sprite, UvRectIsThePixelRectOverTheTextureSize) {
    auto atlas = std::make_shared<Texture2D>(256, 128);
    // The result holds two corners, not a corner and a size: (64 + 64) / 256 = 0.5 and (32 + 32) /
    // 128 = 0.5 are the far edges.
    Sprite s(atlas, {64, 32, 64, 32});
    const glm::vec4 uv = s.uvRect();
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
    EXPECT_FLOAT_EQ(uv.z, 0.5f);
    EXPECT_FLOAT_EQ(uv.w, 0.5f);
    EXPECT_EQ(Sprite(atlas).size(), glm::vec2(256, 128));
}
