#include <gtest/gtest.h>

#include <regex>

#include "screenshot/Pixels.h"

using shots::Image;

namespace {

bool Sky(glm::vec3 c) { return c.b > 0.75f && c.b > c.r + 0.2f; }
bool Road(glm::vec3 c) { return c.r > 0.7f && c.r > c.b + 0.25f && c.g > c.b; }
bool Hero(glm::vec3 c) { return c.g > c.r + 0.15f && c.g > c.b + 0.15f; }
bool White(glm::vec3 c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
// The level panel: dark blue, partly see-through over the sky.
bool Panel(glm::vec3 c) { return c.r < 0.35f && c.g < 0.4f && c.b < 0.55f; }

// The demo scene (--demo) as the game draws it in its default window, taken once for all checks.
struct Demo {
    Image image;
    std::string output;
    int exitCode = -1;
    Demo() {
        shots::TempDir dir;
        const auto png = dir.path() / "demo.png";
        exitCode = shots::Run(STORMSTRIDE_GAME,
                              {"--demo", "--data-dir", (dir.path() / "data").string(), "--screenshot",
                               png.string(), "--frames", "30", "--stats"},
                              output);
        if (exitCode == 0) shots::LoadPng(png, image);
    }
};

const Demo& TheDemo() {
    static Demo demo;
    return demo;
}

}  // namespace

TEST(DemoScreenshot, IsWrittenAtTheWindowSize) {
    const Demo& d = TheDemo();
    ASSERT_EQ(d.exitCode, 0) << d.output;
    EXPECT_EQ(d.image.width, 540);
    EXPECT_EQ(d.image.height, 1170);
}

TEST(DemoScreenshot, ShowsTheSkyAboveTheRoadBelowAndTheHeroInTheMiddle) {
    const Image& img = TheDemo().image;
    ASSERT_EQ(img.width, 540) << TheDemo().output;
    // The band above the level panel.
    EXPECT_GT(img.Fraction(0, 0, 540, 40, Sky), 0.9f);
    // Either side of the lane mark, above the icon rows.
    EXPECT_GT(img.Fraction(100, 860, 220, 940, Road), 0.8f);
    EXPECT_GT(img.Fraction(320, 860, 440, 940, Road), 0.8f);
    EXPECT_GT(img.Fraction(245, 630, 295, 700, Hero), 0.6f);
    // Sky and road are not everywhere: the checks would pass on a blank image otherwise.
    EXPECT_LT(img.Fraction(0, 600, 540, 800, Sky), 0.05f);
    EXPECT_LT(img.Fraction(0, 0, 540, 40, Road), 0.05f);
}

TEST(DemoScreenshot, TheLevelLabelIsDrawnInItsPanel) {
    const Image& img = TheDemo().image;
    ASSERT_EQ(img.width, 540) << TheDemo().output;
    // The panel spans x 155..385, y 45..120; the white strokes of "等级 7" lie inside it.
    const float text = img.Fraction(160, 50, 380, 115, White);
    EXPECT_GT(text, 0.05f);
    EXPECT_LT(text, 0.6f);
    EXPECT_GT(img.Fraction(160, 50, 380, 115, Panel), 0.3f);
    // Left of the "7" glyphs, where "等" sits, there are strokes too (a missing CJK glyph would leave a gap
    // or a box).
    EXPECT_GT(img.Fraction(200, 55, 250, 110, White), 0.08f);
}

TEST(DemoScreenshot, StaysWithinTheDrawCallBudget) {
    const Demo& d = TheDemo();
    ASSERT_EQ(d.exitCode, 0) << d.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(d.output, m, std::regex(R"(draw calls per frame median (\d+), max (\d+))")))
        << d.output;
    EXPECT_GT(std::stoi(m[2]), 5);
    EXPECT_LE(std::stoi(m[2]), 300);
}

TEST(DemoScreenshot, RefusesToRunWithoutAWindow) {
    shots::TempDir dir;
    std::string out;
    EXPECT_NE(
        shots::Run(STORMSTRIDE_GAME, {"--headless", "--screenshot", (dir.path() / "x.png").string()}, out),
        0);
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}
