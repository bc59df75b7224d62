#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "scenes/LevelFile.h"
#include "screenshot/Pixels.h"

using shots::Image;

namespace {

struct Size {
    int width, height;
};

// The test level run for two seconds after the click that starts it, in a window of the given
// size, with the element bars instead of the adrenaline bar when asked.
struct HudShot {
    Image image;
    std::string output;
    int exitCode = -1;

    HudShot(Size size, bool elementsHud) {
        shots::TempDir dir;
        std::vector<std::string> args{
            "--data-dir",   (dir.path() / "data").string(),
            "--window",     std::to_string(size.width) + "x" + std::to_string(size.height),
            "--screenshot", (dir.path() / "shot.png").string(),
            "--frames",     "230",
            "--level-file", (LevelFile::LevelsDir(STORMSTRIDE_SOURCE_CONTENT) / "TestLevel.json").string()};
        // The SDK's start, the load and the fade take the first 100 frames; then a click mid-screen.
        const std::string x = std::to_string(size.width / 2), y = std::to_string(size.height * 2 / 3);
        std::ofstream(dir.path() / "touches.txt")
            << "105 down " << x << " " << y << "\n106 up " << x << " " << y << "\n";
        args.insert(args.end(), {"--input", (dir.path() / "touches.txt").string()});
        if (elementsHud) {
            std::ofstream(dir.path() / "remote.json") << R"({"isUseElementsHud": 1})";
            args.insert(args.end(), {"--remote-config", (dir.path() / "remote.json").string()});
        }
        exitCode = shots::Run(STORMSTRIDE_GAME, args, output);
        if (exitCode == 0) shots::LoadPng(dir.path() / "shot.png", image);
    }
};

// Where the layout puts a box given in canvas units from the top-left corner of the bar's
// container: the container hangs 40 units in from the left edge, its middle 40 units above the
// screen's, 880 units tall; the canvas keeps the 1080 width on screens narrower than 9:16, else
// the 1920 height. x0, y0, x1, y1 in pixels from the top-left corner.
struct Box {
    int x0, y0, x1, y1;
};
Box Place(Size size, float left, float top, float width, float height) {
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    const float scale = w / h < 1080.f / 1920.f ? w / 1080.f : h / 1920.f;
    const float containerTop = h / 2 - (40.f + 440.f) * scale;
    const float x = (40.f + left) * scale, y = containerTop + top * scale;
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width * scale),
            static_cast<int>(y + height * scale)};
}
// The inner part of a box, clear of its rounded ends and soft edges.
Box Core(Box b) {
    const int dx = (b.x1 - b.x0) / 4, dy = (b.y1 - b.y0) / 8;
    return {b.x0 + dx, b.y0 + dy, b.x1 - dx, b.y1 - dy};
}

// The empty bar's track darkens what lies behind it, sky, road or grass alike.
bool Dark(glm::vec3 c) { return std::max({c.r, c.g, c.b}) < 0.45f; }
// The marks' warm light ink.
bool MarkInk(glm::vec3 c) { return c.r > 0.85f && c.g > 0.7f && c.g < 0.95f && c.b > 0.45f && c.b < 0.75f; }
bool HeroTop(glm::vec3 c) { return c.r > 0.8f && c.g < 0.45f && c.b < 0.45f; }
bool Sky(glm::vec3 c) { return c.b > c.r + 0.15f && c.b > c.g + 0.1f; }

// The hero's red top in the lower, middle part of the picture: its leftmost column, or -1.
int HeroLeft(const Image& img) {
    int left = -1;
    for (int y = img.height / 2; y < img.height; ++y)
        for (int x = img.width / 4; x < img.width * 3 / 4; ++x)
            if (HeroTop(img.At(x, y)) && (left < 0 || x < left)) left = x;
    return left;
}

class LevelHudShot : public ::testing::TestWithParam<Size> {};

}  // namespace

TEST_P(LevelHudShot, TheAdrenalineBarStandsAtTheLeftEdgeWithItsMarksClearOfTheHeroAndTheSky) {
    const Size size = GetParam();
    const HudShot shot(size, false);
    ASSERT_EQ(shot.exitCode, 0) << shot.output;
    const Image& img = shot.image;
    ASSERT_EQ(img.width, size.width);
    ASSERT_EQ(img.height, size.height);

    const Box track = Place(size, 40.f, 0.f, 64.f, 760.f);
    const Box labels = Place(size, 98.f, 0.f, 104.f, 760.f);
    for (const Box& b : {track, labels}) {
        EXPECT_GE(b.x0, 0);
        EXPECT_LE(b.x1, img.width);
        EXPECT_GE(b.y0, img.height / 8) << "below the sky at the top of the view";
        EXPECT_LE(b.y1, img.height * 7 / 8);
    }
    const Box core = Core(track);
    EXPECT_GT(img.Fraction(core.x0, core.y0, core.x1, core.y1, Dark), 0.85f) << "the bar's track";
    // x2 and x3 beside the bar; the level's hero runs with a multiplier of 3.
    EXPECT_GT(img.Fraction(labels.x0, labels.y0, labels.x1, labels.y1, MarkInk), 0.004f);
    // Nothing of the bar in the sky band under the top bar, or on the hero.
    EXPECT_GT(img.Fraction(0, img.height * 12 / 100, img.width, img.height * 18 / 100, Sky), 0.85f);
    const int hero = HeroLeft(img);
    ASSERT_GT(hero, 0) << "the hero is in view";
    EXPECT_LT(labels.x1, hero) << "the marks end left of the hero";
}

TEST(LevelHudElementShot, TheElementBarsStandSideBySideUnderTheirZone) {
    const Size size{540, 1170};
    const HudShot shot(size, true);
    ASSERT_EQ(shot.exitCode, 0) << shot.output;
    const Image& img = shot.image;
    ASSERT_EQ(img.width, size.width);
    // The test level has two targets: two tracks with a gap between them.
    const Box first = Core(Place(size, 40.f, 130.f, 64.f, 630.f));
    const Box second = Core(Place(size, 112.f, 130.f, 64.f, 630.f));
    EXPECT_GT(img.Fraction(first.x0, first.y0, first.x1, first.y1, Dark), 0.85f);
    EXPECT_GT(img.Fraction(second.x0, second.y0, second.x1, second.y1, Dark), 0.85f);
    const Box gap = Place(size, 105.f, 200.f, 6.f, 500.f);
    EXPECT_LT(img.Fraction(gap.x0, gap.y0, gap.x1, gap.y1, Dark), 0.5f);
    // The zone's multiplier label to the right of the two bars.
    const Box zone = Place(size, 188.f, 29.f, 104.f, 56.f);
    EXPECT_GT(img.Fraction(zone.x0, zone.y0, zone.x1, zone.y1, MarkInk), 0.01f);
    EXPECT_LT(zone.x1, HeroLeft(img));
}

INSTANTIATE_TEST_SUITE_P(Phones, LevelHudShot, ::testing::Values(Size{540, 1170}, Size{1080, 1920}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
