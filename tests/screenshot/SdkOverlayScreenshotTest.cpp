/*
 * Opens each ad and popup of the local SDK in a real window and judges the result by counting
 * pixels of known colours in grabbed frames. The fixture sizes the window, starts the renderer and
 * builds the overlay over a plain sky-blue camera background, so sky pixels mean that nothing
 * covers that spot. Each test asks LocalSdk for an ad or popup, steps the world, and then looks up
 * where a named node landed to know which part of the picture to sample. Taps go in through a
 * scripted finger, and the callbacks given to the SDK record what the player got. Layout is
 * measured in image pixels from the top, taps in screen pixels from the bottom, so each tap point
 * is flipped.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <glm/mat3x3.hpp>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UILayout.h"
#include "scenes/SdkOverlay.h"
#include "screenshot/Pixels.h"
#include "screenshot/TestWindow.h"
#include "support/World.h"

using shots::Image;

namespace {

// The window size in pixels that one run of the suite uses. It is the test parameter, so
// thresholds in the tests are written as fractions of it.
struct Size {
    int width, height;
};

// The ads as a player meets them, on the narrow phone the game is laid out for and on the
// 1080 × 1920 screen of its design.
class SdkOverlayShot : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        w = GetParam().width;
        h = GetParam().height;
        // The window takes its size before the renderer starts. A failed assertion here ends SetUp
        // and GoogleTest skips the test body, but TearDown still runs.
        ASSERT_TRUE(shots::ResizeWindow(w, h));
        ASSERT_TRUE(shots::StartRenderer(renderer, world.engine));
        std::string error;
        world.engine.input().AddSource(&finger);
        engine::GameObject::Create("camera").AddComponent<engine::Camera>().backgroundColor = kSky;
        engine::LocalSdk::Current().Initialize({});
        overlay = SdkOverlay::Create(STORMSTRIDE_SOURCE_CONTENT, error);
        ASSERT_NE(overlay, nullptr) << error;
        Frame(2);  // the first frame after the window changed size draws at the old size
    }
    void TearDown() override {
        // The input system was given the address of a fixture member, so the finger is taken out
        // before the fixture is destroyed.
        world.engine.input().RemoveSource(&finger);
        shots::StopRenderer(renderer, world.engine);
    }
    // Runs the given number of frames and grabs the picture afterwards, so boxes measured before
    // the next step describe the same moment as the image.
    Image Frame(int frames) {
        world.Step(frames);
        return shots::Grab(renderer);
    }
    // A node's rectangle in image pixels: x0, y0 from the top-left corner, x1, y1 past the end.
    glm::ivec4 Box(engine::UILayout* layout, const char* node) {
        // The node must exist and carry a RectTransform, since the pointer is dereferenced
        // unchecked. Only two opposite corners are transformed, which describes the whole
        // rectangle as long as it is not rotated.
        const auto* rt = layout->Get<engine::RectTransform>(node);
        const glm::mat3 m =
            engine::RectTransformUtility::ElementToScreen(*rt, *overlay->GetComponent<engine::Canvas>());
        const glm::vec2 lo(m * glm::vec3(rt->rect().min(), 1.f)), hi(m * glm::vec3(rt->rect().max(), 1.f));
        // Screen y grows upwards and image y downwards, so the upper edge becomes the first row.
        // With h = 1170, a node from y = 0 to y = 100 on screen covers image rows 1070 up to, but
        // not including, 1170.
        return {static_cast<int>(lo.x), h - static_cast<int>(hi.y), static_cast<int>(hi.x),
                h - static_cast<int>(lo.y)};
    }
    // Touching the screen's edges is allowed, because z and w are one past the last pixel; an
    // empty or inverted box fails. The parameters w and h hide the fixture's members, which a
    // static function cannot reach.
    static bool Inside(const glm::ivec4& b, int w, int h) {
        return b.x >= 0 && b.y >= 0 && b.z <= w && b.w <= h && b.z > b.x && b.w > b.y;
    }
    // Rows of the box holding some of the colour: how tall what is drawn there stands.
    template <class P>
    static int Rows(const Image& img, const glm::ivec4& b, P pred) {
        int rows = 0;
        // Samples one-pixel-high strips. A row counts once more than 1% of its width matches, so
        // in a box 200 pixels wide it takes at least three pixels, and a stray one is ignored.
        for (int y = b.y; y < b.w; ++y) rows += img.Fraction(b.x, y, b.z, y + 1, pred) > 0.01f ? 1 : 0;
        return rows;
    }

    static constexpr glm::vec4 kSky{0.56f, 0.76f, 0.95f, 1.f};
    // Brackets kSky on all three channels, so a pale or differently tinted overlay does not pass
    // for open background.
    static bool Sky(glm::vec3 c) {
        return c.b > 0.85f && c.r > 0.45f && c.r < 0.65f && c.g > 0.65f && c.g < 0.85f;
    }
    static bool Dark(glm::vec3 c) { return c.r < 0.2f && c.g < 0.2f && c.b < 0.3f; }
    // Ink needs blue above 0.8 and Gold needs it below 0.4, so no pixel counts as both white text
    // and gold.
    static bool Ink(glm::vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
    static bool Gold(glm::vec3 c) { return c.r > 0.85f && c.g > 0.6f && c.b < 0.4f; }
    static bool Banner(glm::vec3 c) { return c.r < 0.15f && c.g < 0.15f && c.b > 0.12f && c.b < 0.3f; }

    int w = 0, h = 0;
    // Members are destroyed in reverse order, so the world outlives the renderer and the finger
    // declared after it.
    test::World world;
    engine::GlRenderer renderer;
    engine::ScriptedInputSource finger;
    SdkOverlay* overlay = nullptr;
};

TEST_P(SdkOverlayShot, TheRewardedVideoCoversTheScreenWithItsCountdownAndACloseThatForfeits) {
    const Image clear = Frame(1);
    EXPECT_GT(clear.Fraction(0, 0, w, h, Sky), 0.99f) << "nothing of the overlay without an ad";

    // Keeps each answer in order instead of the last one, so a callback that fires twice or not at
    // all also fails the comparisons below. The callbacks hold a reference to it.
    std::vector<bool> rewards;
    ASSERT_TRUE(engine::LocalSdk::Current().ShowRewarded("ad_rewarded_revive",
                                                         [&](bool earned) { rewards.push_back(earned); }));
    const Image shown = Frame(20);
    EXPECT_LT(shown.Fraction(0, 0, w, h, Sky), 0.01f) << "the video covers the whole screen";

    const glm::ivec4 close = Box(overlay->rewarded(), "closeButton");
    ASSERT_TRUE(Inside(close, w, h)) << close.x << "," << close.y << " " << close.z << "," << close.w;
    // A tenth of the width: more than 54 pixels on the narrow phone and more than 108 on the wide
    // one.
    EXPECT_GT(close.z - close.x, w / 10) << "a close button a thumb can hit";
    EXPECT_GT(shown.Fraction(close.x, close.y, close.z, close.w, Ink), 0.03f) << "the cross is drawn";
    // Round: the corner of its square shows the dimmed screen, not the button.
    EXPECT_TRUE(Dark(shown.At(close.x + 1, close.y + 1)));

    const glm::ivec4 count = Box(overlay->rewarded(), "countdown");
    ASSERT_TRUE(Inside(count, w, h));
    EXPECT_GT(shown.Fraction(count.x, count.y, count.z, count.w, Gold), 0.02f) << "the countdown is drawn";
    // Integer division makes this more than 19 rows at a height of 1170 and more than 32 at 1920.
    EXPECT_GT(Rows(shown, count, Gold), h / 60) << "the countdown reads at a glance";
    const glm::ivec4 bar = Box(overlay->rewarded(), "progressTrack");
    ASSERT_TRUE(Inside(bar, w, h));
    // Only the left half of the track is sampled, because early in the video the gold has to show
    // there first.
    EXPECT_GT(shown.Fraction(bar.x, bar.y, (bar.x + bar.z) / 2, bar.w, Gold), 0.05f)
        << "the bar has begun to fill";

    // A tap on the cross (screen pixels from the lower left) ends the video with nothing earned.
    const glm::vec2 at((close.x + close.z) / 2.f, h - (close.y + close.w) / 2.f);
    // Scheduled for the next frame, which the following Frame call runs; the remaining steps give
    // the overlay time to close before the picture is taken.
    finger.Tap(engine::Time::frameCount() + 1, at);
    const Image after = Frame(6);
    EXPECT_EQ(rewards, std::vector<bool>{false});
    EXPECT_GT(after.Fraction(0, 0, w, h, Sky), 0.99f) << "the game is back";

    // The next one, watched to the end, pays.
    ASSERT_TRUE(engine::LocalSdk::Current().ShowRewarded("ad_rewarded_revive",
                                                         [&](bool earned) { rewards.push_back(earned); }));
    // Long enough for the video to run out untouched. The earlier false stays in the list, so the
    // expected result is both answers in order.
    Frame(130);
    EXPECT_EQ(rewards, (std::vector<bool>{false, true}));
}

TEST_P(SdkOverlayShot, TheBannerIsAStripAlongTheBottomThatLeavesTheMiddleClear) {
    engine::LocalSdk::Current().ShowBanner();
    const Image shown = Frame(3);
    const glm::ivec4 strip = Box(overlay->banner(), "strip");
    ASSERT_TRUE(Inside(strip, w, h));
    EXPECT_EQ(strip.w, h) << "on the bottom edge";
    // Together with the next check this bounds the height: at 1170 it must lie between 40 and 145
    // pixels, at 1920 between 65 and 239.
    EXPECT_LT(strip.w - strip.y, h / 8) << "a strip, not a panel";
    EXPECT_GT(strip.w - strip.y, h / 30);
    // Starts two rows below the strip's top, and the sky check stops one row above it, so blended
    // pixels along the edge count for neither.
    EXPECT_GT(shown.Fraction(0, strip.y + 2, w, strip.w, Banner), 0.6f);
    EXPECT_GT(Rows(shown, strip, Ink) + Rows(shown, strip, Gold), 0) << "it says something";
    EXPECT_GT(shown.Fraction(0, 0, w, strip.y - 1, Sky), 0.995f) << "the rest of the screen is the game's";
}

TEST_P(SdkOverlayShot, TheInterstitialAndTheRatePopupFitTheScreenAndClose) {
    // Counts the calls, so the check after the tap demands exactly one close callback.
    int closed = 0;
    ASSERT_TRUE(engine::LocalSdk::Current().ShowInterstitial("ad_interstitial_levelfail", [&] { ++closed; }));
    const Image counting = Frame(3);
    EXPECT_LT(counting.Fraction(0, 0, w, h, Sky), 0.01f);
    const glm::ivec4 poster = Box(overlay->interstitial(), "poster");
    ASSERT_TRUE(Inside(poster, w, h));
    // The close button is looked for only after these further frames, since it appears when the
    // count has ended.
    const Image closable = Frame(30);
    const glm::ivec4 close = Box(overlay->interstitial(), "closeButton");
    ASSERT_TRUE(Inside(close, w, h));
    EXPECT_GT(closable.Fraction(close.x, close.y, close.z, close.w, Ink), 0.03f)
        << "the close shows after the count";
    finger.Tap(engine::Time::frameCount() + 1, {(close.x + close.z) / 2.f, h - (close.y + close.w) / 2.f});
    Frame(4);
    EXPECT_EQ(closed, 1);

    // Asked for after the interstitial has closed, so the popup is pictured and tapped without the
    // ad over it.
    engine::LocalSdk::Current().ShowRateAppPopup();
    const Image popup = Frame(3);
    for (const char* node : {"card", "title", "stars", "rateButton", "laterButton"})
        EXPECT_TRUE(Inside(Box(overlay->rateApp(), node), w, h)) << node;
    const glm::ivec4 stars = Box(overlay->rateApp(), "stars");
    EXPECT_GT(popup.Fraction(stars.x, stars.y, stars.z, stars.w, Gold), 0.05f) << "the stars are drawn";
    const glm::ivec4 rate = Box(overlay->rateApp(), "rateButton");
    finger.Tap(engine::Time::frameCount() + 1, {(rate.x + rate.z) / 2.f, h - (rate.y + rate.w) / 2.f});
    const Image gone = Frame(4);
    // Tapping the rate button must dismiss the popup too; both the overlay's own state and the
    // cleared picture have to agree.
    EXPECT_FALSE(overlay->IsRateAppShown());
    EXPECT_GT(gone.Fraction(0, 0, w, h, Sky), 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Phones, SdkOverlayShot, ::testing::Values(Size{540, 1170}, Size{1080, 1920}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Names each run after its size, such as 540x1170; GoogleTest accepts
                             // only letters, digits and underscores in these suffixes.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
