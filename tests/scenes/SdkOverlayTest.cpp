/*
 * Drives the overlay that draws the local SDK's ads and rate popup, and checks that it and the SDK
 * stay in step. Tests ask the SDK to show something, step the world so the overlay follows, then
 * tap by pushing pointer events at a node's place on the screen. Results come back through the
 * SDK's callbacks, recorded in the fixture. A GameTouches component stands in for the game and
 * shows whether a touch got past the overlay.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <glm/mat3x3.hpp>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/SdkOverlay.h"
#include "support/StoreTestDir.h"
#include "support/World.h"

using engine::GameObject;

namespace {

// Counts the touches the game under the overlay is shown, as game code reads them.
struct GameTouches : engine::Component {
    // Adds the touch count of every frame, so one finger held for three frames counts 3, not 1.
    int framesTouched = 0;
    void Update() override { framesTouched += engine::Input::touchCount(); }
};

struct OverlayWorld : ::testing::Test {
    test::World world;
    SdkOverlay* overlay = nullptr;
    GameTouches* game = nullptr;
    // Gets one entry per callback, so comparing the whole vector checks both the outcome and that
    // it was reported once.
    std::vector<bool> rewards;
    int interstitialsClosed = 0;

    void SetUp() override {
        engine::LocalSdk::Current().Initialize({});
        std::string error;
        overlay = SdkOverlay::Create(STORMSTRIDE_SOURCE_CONTENT, error);
        ASSERT_NE(overlay, nullptr) << error;
        game = &GameObject::Create("game").AddComponent<GameTouches>();
        world.Step();
    }
    engine::LocalSdk& Sdk() { return engine::LocalSdk::Current(); }
    static bool Shown(engine::UILayout* layout) { return layout && layout->gameObject().activeInHierarchy(); }
    // The middle of a node on the screen, in pixels.
    glm::vec2 Centre(engine::UILayout* layout, const char* node) {
        // The rectangle's centre is in the node's own space. The third component of 1 makes the
        // 3x3 matrix apply its translation as well; dropping it again leaves the screen position.
        const auto* rt = layout->Get<engine::RectTransform>(node);
        const auto* canvas = overlay->GetComponent<engine::Canvas>();
        return glm::vec2(engine::RectTransformUtility::ElementToScreen(*rt, *canvas) *
                         glm::vec3(rt->rect().center(), 1.f));
    }
    // Down and Up are pushed in separate frames, so the press is seen before the release. Two
    // frames follow the release, and callers check the overlay and Input::IsCovered straight after
    // Tap without stepping again.
    void Tap(glm::vec2 at) {
        world.engine.input().PushPointer({engine::PointerEvent::Type::Down, at});
        world.Step();
        world.engine.input().PushPointer({engine::PointerEvent::Type::Up, at});
        world.Step(2);
    }
    void ShowRewarded() {
        ASSERT_TRUE(
            Sdk().ShowRewarded("ad_rewarded_revive", [this](bool earned) { rewards.push_back(earned); }));
        world.Step();
    }
    std::string Countdown(engine::UILayout* layout) { return layout->Get<engine::Text>("countdown")->text(); }
};

}  // namespace

TEST_F(OverlayWorld, TheRewardedVideoCountsDownAndAnEarlyCloseForfeitsTheReward) {
    EXPECT_FALSE(Shown(overlay->rewarded()));
    ShowRewarded();
    ASSERT_TRUE(Shown(overlay->rewarded()));
    EXPECT_TRUE(engine::Input::IsCovered());
    EXPECT_EQ(Countdown(overlay->rewarded()), "Reward in 2");
    // Sixty frames are half of the video: the countdown goes from 2 to 1 and the bar stands near
    // 0.5. The whole takes about 120 frames, so the tolerance of 0.03 allows for between three and
    // four frames.
    world.Step(60);
    EXPECT_EQ(Countdown(overlay->rewarded()), "Reward in 1");
    EXPECT_NEAR(overlay->rewarded()->Get<engine::Image>("progress")->fillAmount(), 0.5f, 0.03f);

    const int touchedBefore = game->framesTouched;
    Tap(Centre(overlay->rewarded(), "closeButton"));
    EXPECT_EQ(rewards, std::vector<bool>{false}) << "closed early: no reward, once";
    EXPECT_FALSE(Shown(overlay->rewarded()));
    EXPECT_FALSE(Sdk().RewardedOnScreen());
    EXPECT_EQ(game->framesTouched, touchedBefore) << "the game never saw the tap that closed the video";
    EXPECT_FALSE(engine::Input::IsCovered()) << "the finger is up: the game has the screen back";

    // A tap on the video itself, away from the close button, ends nothing.
    ShowRewarded();
    Tap(Centre(overlay->rewarded(), "screen"));
    EXPECT_TRUE(Sdk().RewardedOnScreen());
    EXPECT_EQ(game->framesTouched, touchedBefore);
}

TEST_F(OverlayWorld, WatchingTheRewardedVideoToTheEndPays) {
    ShowRewarded();
    // The limit of 200 frames leaves room beyond the video's length of about 120. The wait ends as
    // soon as the reward arrives, and one more frame lets the overlay hide the video.
    ASSERT_TRUE(world.StepUntil([&] { return !rewards.empty(); }, 200));
    EXPECT_EQ(rewards, std::vector<bool>{true});
    world.Step();
    EXPECT_FALSE(Shown(overlay->rewarded()));
    EXPECT_FALSE(engine::Input::IsCovered());
}

TEST_F(OverlayWorld, TheInterstitialOffersItsCloseAfterAShortCount) {
    ASSERT_TRUE(Sdk().ShowInterstitial("ad_interstitial_levelfail", [this] { ++interstitialsClosed; }));
    world.Step();
    ASSERT_TRUE(Shown(overlay->interstitial()));
    // Find has to return the button while it is still hidden, since the test first checks that it
    // is inactive and only 30 frames later that it can be tapped.
    GameObject* close = overlay->interstitial()->Find("closeButton");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->activeInHierarchy()) << "no close at once";
    EXPECT_EQ(Countdown(overlay->interstitial()), "Ad · 1");
    world.Step(30);
    ASSERT_TRUE(close->activeInHierarchy());
    Tap(Centre(overlay->interstitial(), "closeButton"));
    EXPECT_EQ(interstitialsClosed, 1);
    EXPECT_FALSE(Sdk().InterstitialOnScreen());
    EXPECT_FALSE(Shown(overlay->interstitial()));
}

TEST_F(OverlayWorld, TheBannerSitsAtTheBottomBehindFullScreenAdsAndTheRatePopupCloses) {
    Sdk().ShowBanner();
    world.Step();
    ASSERT_TRUE(Shown(overlay->banner()));
    EXPECT_FALSE(engine::Input::IsCovered()) << "the banner leaves the game its screen";
    const glm::vec2 bannerCentre = Centre(overlay->banner(), "strip");
    // Screen y grows upwards from the bottom edge, so a small value means low on the screen.
    EXPECT_LT(bannerCentre.y, 100.f) << "along the bottom edge";
    ShowRewarded();
    EXPECT_FALSE(Shown(overlay->banner()));
    // Closed through the SDK and not by a tap, so this also shows that the overlay follows the
    // SDK's state: the banner is back one frame later.
    Sdk().CloseRewarded(false);
    world.Step();
    EXPECT_TRUE(Shown(overlay->banner()));
    Sdk().HideBanner();
    world.Step();
    EXPECT_FALSE(Shown(overlay->banner()));

    Sdk().ShowRateAppPopup();
    world.Step();
    ASSERT_TRUE(overlay->IsRateAppShown());
    EXPECT_TRUE(Shown(overlay->rateApp()));
    EXPECT_TRUE(engine::Input::IsCovered());
    // Both buttons must close the popup, so it is shown twice, once for each.
    Tap(Centre(overlay->rateApp(), "laterButton"));
    EXPECT_FALSE(overlay->IsRateAppShown());
    EXPECT_FALSE(Shown(overlay->rateApp()));
    Sdk().ShowRateAppPopup();
    world.Step();
    Tap(Centre(overlay->rateApp(), "rateButton"));
    EXPECT_FALSE(Shown(overlay->rateApp()));
    EXPECT_EQ(game->framesTouched, 0);
}

// Uses a plain TEST because OverlayWorld's SetUp would already create a working overlay, and the
// searches at the end must find none.
TEST(SdkOverlay, ALayoutWithoutANodeTheOverlayNeedsIsNamedAndNothingIsBuilt) {
    test::World world;
    StoreTestDir dir;
    std::filesystem::create_directories(dir.Path() / "ui");
    for (const char* f : {"palette", "rewarded", "interstitial", "banner", "rate_app"})
        std::filesystem::copy_file(
            std::filesystem::path(STORMSTRIDE_SOURCE_CONTENT) / "ui" / (std::string(f) + ".json"),
            dir.Path() / "ui" / (std::string(f) + ".json"));
    std::string text;
    {
        // The inner block closes the input stream before the same file is opened for writing
        // below.
        std::ifstream in(dir.Path() / "ui" / "rate_app.json");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t at = text.find("\"laterButton\"");
    ASSERT_NE(at, std::string::npos);
    // 13 is the length of the replaced text: the 11 letters of laterButton and its two quotation
    // marks.
    text.replace(at, 13, "\"notNow\"");
    std::ofstream(dir.Path() / "ui" / "rate_app.json") << text;
    std::string error;
    EXPECT_EQ(SdkOverlay::Create(dir.Path(), error), nullptr);
    EXPECT_NE(error.find("rate_app.json"), std::string::npos) << error;
    EXPECT_NE(error.find("'laterButton'"), std::string::npos) << error;
    world.Step();
    EXPECT_EQ(engine::FindObjectOfType<SdkOverlay>(true), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<engine::UILayout>(true), nullptr);

    // rate_app.json is still spoiled at this point, yet the error must name banner.json, so the
    // earlier fault must not hide the new one.
    std::ofstream(dir.Path() / "ui" / "banner.json") << "{";
    EXPECT_EQ(SdkOverlay::Create(dir.Path(), error), nullptr);
    EXPECT_NE(error.find("banner.json"), std::string::npos) << error;
}
