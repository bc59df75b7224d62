#include <gtest/gtest.h>

#include <map>
#include <string>

#include "screenshot/Pixels.h"

using shots::Image;

namespace {

// The game's opening frame by frame, in its default window: `frames` frames, the last kept.
struct Opening {
    Image image;
    std::string output;
    int exitCode = -1;
    explicit Opening(int frames) {
        shots::TempDir dir;
        const auto png = dir.path() / "shot.png";
        exitCode = shots::Run(STORMSTRIDE_GAME,
                              {"--data-dir", (dir.path() / "data").string(), "--screenshot", png.string(),
                               "--frames", std::to_string(frames)},
                              output);
        if (exitCode == 0) shots::LoadPng(png, image);
    }
};

const Opening& At(int frames) {
    static std::map<int, Opening> shots;
    auto it = shots.find(frames);
    if (it == shots.end()) it = shots.try_emplace(frames, frames).first;
    return it->second;
}

// The loading panel: a deep blue screen, the bar across its middle, filled in yellow from the left.
bool PanelBlue(glm::vec3 c) { return c.b > 0.14f && c.b < 0.24f && c.r < 0.1f && c.g < 0.12f; }
bool BarYellow(glm::vec3 c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.45f; }
constexpr int kBarRow = 665, kBarX0 = 85, kBarX1 = 455;

// How much of the bar is filled: the yellow share of its row.
float BarFill(const Image& img) { return img.Fraction(kBarX0, kBarRow - 4, kBarX1, kBarRow + 4, BarYellow); }

float Brightness(const Image& img) {
    // Below the location progress, over road, scenery and sky alike.
    const glm::vec3 mean = img.Mean(0, 250, 540, 1170);
    return (mean.r + mean.g + mean.b) / 3.f;
}

// The SDK takes half a second (30 frames) to start; the first level is there two frames after.
constexpr int kWhileTheSdkStarts = 20;
constexpr int kLevelUpBy = 33;

TEST(SequenceScreenshot, TheLoadingPanelsBarCreepsWhileTheSdkStartsAndJumpsWhenTheLevelLoads) {
    const Opening& waiting = At(kWhileTheSdkStarts);
    ASSERT_EQ(waiting.exitCode, 0) << waiting.output;
    EXPECT_GT(waiting.image.Fraction(0, 0, 540, 400, PanelBlue), 0.9f);
    const float early = BarFill(waiting.image);
    // A third of a second at 0.15 a second: a sliver, but there.
    EXPECT_GT(early, 0.02f);
    EXPECT_LT(early, 0.15f);

    // One of the frames around the load shows the bar past 0.7 with the panel still up.
    float loading = 0.f;
    for (int frame = 28; frame <= kLevelUpBy && loading < 0.69f; ++frame) {
        const Opening& shot = At(frame);
        ASSERT_EQ(shot.exitCode, 0) << shot.output;
        if (shot.image.Fraction(0, 0, 540, 400, PanelBlue) > 0.9f) loading = BarFill(shot.image);
    }
    EXPECT_GE(loading, 0.69f);

    // Once the level is there the panel is gone: no deep blue, no bar.
    const Opening& after = At(kLevelUpBy + 1);
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_LT(after.image.Fraction(0, 0, 540, 400, PanelBlue), 0.05f);
}

TEST(SequenceScreenshot, HalfWayThroughTheFadeTheLevelIsHalfDark) {
    const Opening& half = At(kLevelUpBy + 30);
    const Opening& clear = At(kLevelUpBy + 100);
    ASSERT_EQ(half.exitCode, 0) << half.output;
    ASSERT_EQ(clear.exitCode, 0) << clear.output;
    const float ratio = Brightness(half.image) / Brightness(clear.image);
    EXPECT_GT(ratio, 0.4f);
    EXPECT_LT(ratio, 0.6f);
    // Dark, not another colour: the half-way picture is the clear one scaled down.
    const glm::vec3 a = half.image.Mean(0, 250, 540, 1170), b = clear.image.Mean(0, 250, 540, 1170);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i] / b[i], ratio, 0.08f) << "channel " << i;
}

}  // namespace
