/*
 * Drives the wrapper's static ad and analytics calls against a local SDK whose behaviour is picked
 * per test through an ad policy. A test starts the SDK, asks for an ad, runs frames until the
 * simulated ad closes, then reads what the wrapper left behind: the placement it says is being
 * watched, the callbacks it ran and the events it logged. That state is static and shared, so
 * StartSdk comes before the requests and is repeated for each case in a loop, which also starts
 * the event counts afresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/OstrelManager.h"
#include "ads/OstrelWrapper.h"
#include "platform/core/Log.h"
#include "support/AdsTestSdk.h"
#include "support/World.h"

using adstest::EventCount;
using adstest::Frames;
using adstest::Options;
using adstest::StartSdk;
using engine::AdPolicy;
using engine::LocalSdk;

namespace {

class OstrelWrapperTest : public adstest::AdsTest {};

// Event name counted with EventCount: with a placement pointer it counts that placement's events,
// without one those of every placement.
const std::string kCancelled = "rewarded_cancelled";

// Pins the order at the end of a video: the caller's callback, then the clearing of the placement
// and the cancel event. Callers may therefore still read rewardedWatching() inside their callback.
TEST_F(OstrelWrapperTest, RewardedRunsTheCallersCallbackFirstThenClearsAndReportsACancel) {
    struct Case {
        AdPolicy policy;
        bool earned;
        bool onScreen;  // the SDK took the video (it refuses everything when no ad is to be had)
    };
    const Case cases[] = {{AdPolicy::Watch, true, true},
                          {AdPolicy::Cancel, false, true},
                          {AdPolicy::Unavailable, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::SdkOptions::AdPolicyName(c.policy)));
        engine::LogCapture log;
        StartSdk(Options(c.policy));
        const std::string place = OstrelManager::RewardRevive;
        // Snapshot taken inside the callback, because the placement is already cleared by the time
        // control is back in the test.
        struct Seen {
            bool earned;
            std::string watching;
            int cancelsSoFar;
        };
        std::vector<Seen> calls;
        // The lambda writes to locals of this loop pass by reference, so the ad has to close
        // before the pass ends; the 600 frames below see to that.
        OstrelWrapper::ShowRewarded(place, [&](bool earned) {
            calls.push_back({earned, OstrelWrapper::rewardedWatching(), EventCount(kCancelled, &place)});
        });
        // With no ad to be had the callback has already run inside ShowRewarded and the placement
        // is empty again on return. In the other two cases it stays set while the video plays.
        EXPECT_EQ(OstrelWrapper::rewardedWatching(), c.onScreen ? place : "");
        // Runs far past the end of the video, so that a callback fired twice would show up in the
        // count.
        Frames(600);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].earned, c.earned);
        // The caller still sees its own placement, and nothing has been reported yet.
        EXPECT_EQ(calls[0].watching, place);
        EXPECT_EQ(calls[0].cancelsSoFar, 0);
        EXPECT_EQ(OstrelWrapper::rewardedWatching(), "");
        EXPECT_EQ(EventCount(kCancelled, &place), c.earned ? 0 : 1);
        // The same number without a placement filter: together with the line above, it shows that
        // no cancel was logged under another placement.
        EXPECT_EQ(EventCount(kCancelled), c.earned ? 0 : 1);
    }
}

// The cancel report must not hang on the caller's callback, which is optional. Sixty frames are
// enough for a cancelled video to close.
TEST_F(OstrelWrapperTest, ARewardedVideoWithoutACallbackStillReportsItsCancel) {
    StartSdk(Options(AdPolicy::Cancel));
    const std::string place = OstrelManager::RewardMultiplyMoney;
    OstrelWrapper::ShowRewarded(place);
    EXPECT_EQ(OstrelWrapper::rewardedWatching(), place);
    Frames(60);
    EXPECT_EQ(OstrelWrapper::rewardedWatching(), "");
    EXPECT_EQ(EventCount(kCancelled, &place), 1);
}

// Unlike a video, a refused interstitial does not run its callback: the false return value is all
// the caller gets. One that is cancelled still counts as shown and closes normally.
TEST_F(OstrelWrapperTest, InterstitialRunsTheCallersCallbackThenClearsWatching) {
    struct Case {
        AdPolicy policy;
        bool shown;
    };
    for (const Case c :
         {Case{AdPolicy::Watch, true}, Case{AdPolicy::Cancel, true}, Case{AdPolicy::Unavailable, false}}) {
        SCOPED_TRACE(std::string(engine::SdkOptions::AdPolicyName(c.policy)));
        engine::LogCapture log;
        StartSdk(Options(c.policy));
        const std::string place = OstrelManager::InterLevelFail;
        std::vector<std::string> seen;
        EXPECT_EQ(OstrelWrapper::ShowInterstitial(
                      place, [&] { seen.push_back(OstrelWrapper::interstitialWatching()); }),
                  c.shown);
        EXPECT_EQ(OstrelWrapper::interstitialWatching(), c.shown ? place : "");
        Frames(300);
        // One entry holding the placement proves both that the callback ran once and that the
        // placement was still set at that moment.
        EXPECT_EQ(seen, c.shown ? std::vector<std::string>{place} : std::vector<std::string>{});
        EXPECT_EQ(OstrelWrapper::interstitialWatching(), "");
        // The cancel event belongs to rewarded videos, so closing an interstitial early logs none.
        EXPECT_EQ(EventCount(kCancelled), 0);
    }
    // The level flow asks for interstitials without a callback.
    StartSdk();
    EXPECT_TRUE(OstrelWrapper::ShowInterstitial(OstrelManager::InterLevelRestart));
    Frames(120);
    EXPECT_EQ(OstrelWrapper::interstitialWatching(), "");
}

// One ad at a time holds across both kinds: a video on screen also blocks interstitials, and the
// other way round. A refusal must not overwrite or clear the placement of the ad that is playing.
TEST_F(OstrelWrapperTest, ARefusedRequestLeavesThePlacementOfTheAdOnScreen) {
    engine::LogCapture log;
    StartSdk();
    const std::string first = OstrelManager::RewardRevive;
    const std::string second = OstrelManager::RewardAddSkin;
    std::vector<bool> firstCalls, secondCalls;
    OstrelWrapper::ShowRewarded(first, [&](bool earned) { firstCalls.push_back(earned); });
    // Few enough frames that the first video is still playing when the next requests arrive.
    Frames(10);
    OstrelWrapper::ShowRewarded(second, [&](bool earned) { secondCalls.push_back(earned); });
    // Checked without running a frame: a refused video answers its caller with false during the
    // call itself, and logs a cancel for its own placement.
    EXPECT_EQ(secondCalls, std::vector<bool>{false});
    EXPECT_EQ(EventCount(kCancelled, &second), 1);
    EXPECT_EQ(OstrelWrapper::rewardedWatching(), first);
    EXPECT_FALSE(OstrelWrapper::ShowInterstitial(OstrelManager::InterLevelFail,
                                                 [] { FAIL() << "refused ad closed"; }));
    EXPECT_EQ(OstrelWrapper::interstitialWatching(), "");
    EXPECT_EQ(OstrelWrapper::rewardedWatching(), first);
    Frames(300);
    EXPECT_EQ(firstCalls, std::vector<bool>{true});
    EXPECT_EQ(OstrelWrapper::rewardedWatching(), "");

    // The same with an interstitial up: a refused video does not touch it.
    const std::string inter = OstrelManager::InterLevelCompletedAfter;
    // An assertion that stops the test, since the refusals below mean nothing unless an
    // interstitial is really up.
    ASSERT_TRUE(OstrelWrapper::ShowInterstitial(inter));
    OstrelWrapper::ShowRewarded(second);
    EXPECT_EQ(OstrelWrapper::interstitialWatching(), inter);
    EXPECT_EQ(OstrelWrapper::rewardedWatching(), "");
    EXPECT_FALSE(OstrelWrapper::ShowInterstitial(OstrelManager::InterLevelRestart));
    EXPECT_EQ(OstrelWrapper::interstitialWatching(), inter);
    Frames(120);
    EXPECT_EQ(OstrelWrapper::interstitialWatching(), "");

    // Before the SDK is up every request is refused and nothing stays behind.
    engine::SdkOptions slow = Options();
    // No frame runs between StartSdk and the requests, so the one-second start-up is still pending
    // when they are made.
    slow.initDelaySeconds = 1.f;
    StartSdk(slow);
    EXPECT_FALSE(OstrelWrapper::ShowInterstitial(inter));
    OstrelWrapper::ShowRewarded(first);
    EXPECT_EQ(OstrelWrapper::interstitialWatching(), "");
    EXPECT_EQ(OstrelWrapper::rewardedWatching(), "");
}

// Guards the clearing step after a callback: it must not wipe a placement that the callback itself
// has just set by showing another ad.
TEST_F(OstrelWrapperTest, AnAdChainedFromACloseCallbackKeepsItsPlacement) {
    StartSdk();
    const std::string first = OstrelManager::RewardAddElement;
    const std::string next = OstrelManager::RewardElementBoost;
    std::vector<std::string> order;
    OstrelWrapper::ShowRewarded(first, [&](bool earned) {
        order.push_back(first);
        OstrelWrapper::ShowRewarded(next, [&](bool) { order.push_back(next); });
    });
    // Long enough for one video but not for two: the first has closed and the one started from its
    // callback is still playing. The second run of 121 frames closes that one.
    Frames(121);
    EXPECT_EQ(order, std::vector<std::string>{first});
    EXPECT_EQ(OstrelWrapper::rewardedWatching(), next);
    Frames(121);
    EXPECT_EQ(order, (std::vector<std::string>{first, next}));
    EXPECT_EQ(OstrelWrapper::rewardedWatching(), "");

    bool shownFromClose = false;
    ASSERT_TRUE(OstrelWrapper::ShowInterstitial(OstrelManager::InterLevelFail, [&] {
        shownFromClose = OstrelWrapper::ShowInterstitial(OstrelManager::InterLevelCompletedAfter);
    }));
    // The same idea for interstitials, which are shorter: after 61 frames the first has closed and
    // its successor is on screen.
    Frames(61);
    EXPECT_TRUE(shownFromClose);
    EXPECT_EQ(OstrelWrapper::interstitialWatching(), OstrelManager::InterLevelCompletedAfter);
}

TEST_F(OstrelWrapperTest, CheckAddSkipWaitsForTheFirstThirtySecondsAndTheSkipWindow) {
    test::World world;
    struct Case {
        double at;  // seconds since the start of the run
        float last, skip;
        bool expected;
    };
    // Two conditions must hold: 30 seconds of run time, inclusive, and the skip window since the
    // last ad. With last 40 and skip 35 the window ends at 75, so 74.9 (34.9 elapsed) is too early
    // and 75.1 (35.1 elapsed) is allowed.
    const Case cases[] = {
        {0, 0, 0, false},    {29.9, 0, 0, false},   {30, 0, 0, true},     {30.1, 0, 0, true},
        {50, 40, 35, false}, {74.9, 40, 35, false}, {75.1, 40, 35, true}, {100, 0, 0, true},
    };
    double now = 0;
    // One clock serves all the cases and is moved by the difference to the previous one, so the
    // list must stay in ascending order of time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        world.clock.Advance(std::chrono::duration<double>(c.at - now));
        now = c.at;
        world.engine.Tick(0);
        // Both accessors return references to shared state. Writing both for each case keeps the
        // previous case's values from leaking in.
        OstrelWrapper::LastAddTime() = c.last;
        OstrelWrapper::AddTimeToSkip() = c.skip;
        EXPECT_EQ(OstrelWrapper::CheckAddSkip(), c.expected);
    }
}

// The name must match as a whole: "ad_interstitial_start" is a prefix of the disabled name and
// still has to pass, as does an empty string.
TEST_F(OstrelWrapperTest, OnlyTheListedPlacementsAreDisabled) {
    EXPECT_TRUE(OstrelWrapper::CheckOnDisabledAdd("ad_interstitial_startresult"));
    for (const char* place :
         {OstrelManager::InterLevelFail, OstrelManager::RewardRevive, "", "ad_interstitial_start"})
        EXPECT_FALSE(OstrelWrapper::CheckOnDisabledAdd(place)) << place;
}

TEST_F(OstrelWrapperTest, GdprIsApplicableOnlyWhenTheSdkKnowsItIs) {
    struct Case {
        std::optional<bool> answer;
        float initDelay;
        bool expected;
    };
    // An SDK without an answer counts as not applicable. In the last case the answer would be yes,
    // but start-up takes a second and no frame has run, so the result is still false.
    const Case cases[] = {{true, 0, true}, {false, 0, false}, {std::nullopt, 0, false}, {true, 1, false}};
    for (const auto& c : cases) {
        engine::SdkOptions options = Options();
        options.gdprApplicable = c.answer;
        options.initDelaySeconds = c.initDelay;
        StartSdk(options);
        EXPECT_EQ(OstrelWrapper::isGdprApplicable(), c.expected);
    }
}

// The paired arguments differ in value, so swapping level and score, or amount and total, would
// change the text.
TEST_F(OstrelWrapperTest, AnalyticsReachTheSdkWithTheirArgumentsInPlace) {
    StartSdk();
    OstrelWrapper::TrackLevelStarted(3);
    OstrelWrapper::TrackLevelCompleted(3, 150);
    OstrelWrapper::TrackLevelFailed(4, 20);
    OstrelWrapper::TrackSoftIncome(50, 100);
    OstrelWrapper::TrackSoftOutcome(30, 150);
    OstrelWrapper::TrackEvent("one", 7);
    OstrelWrapper::TrackEvent("two", 1, 2);
    OstrelWrapper::TrackEvent("text", "ad_rewarded_revive");
    const char* expected[] = {R"({"event":"level_started","level":3})",
                              R"({"event":"level_completed","level":3,"score":150})",
                              R"({"event":"level_failed","level":4,"score":20})",
                              R"({"event":"soft_income","amount":50,"total":100})",
                              R"({"event":"soft_outcome","amount":30,"total":150})",
                              R"({"event":"one","param":7})",
                              R"({"event":"two","param1":1,"param2":2})",
                              R"({"event":"text","param":"ad_rewarded_revive"})"};
    const auto& events = LocalSdk::Current().AnalyticsEvents();
    // Stops before the loop could index past the expected list, and shows that starting the SDK
    // adds no events of its own.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Works on a copy, since the time stamp varies from run to run and must go before
        // comparing. The comparison is by text, so the order of the keys counts too.
        auto got = events[i];
        got.erase("time");
        EXPECT_EQ(got.dump(), expected[i]);
    }
}

}  // namespace
