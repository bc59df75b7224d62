#include <gtest/gtest.h>

#include <cmath>

#include "app/BotPlayer.h"

namespace {

using Pickup = BotPlayer::Pickup;

// A road 6 m wide from distance 0 to 100, unless a case cuts it.
struct Road {
    float holeFrom = 1e9f, holeTo = 1e9f;    // distances with no road at all
    float leftEndsAt = 1e9f;                 // the left half stops here
    float splitFrom = 1e9f, splitTo = 1e9f;  // between the lanes, no road in the middle metre
    bool operator()(float d, float o) const {
        if (std::fabs(o) > 3.f || d < 0.f || d > 100.f) return false;
        if (d >= holeFrom && d <= holeTo) return false;
        if (o < 0.f && d >= leftEndsAt) return false;
        if (std::fabs(o) < 0.5f && d >= splitFrom && d <= splitTo) return false;
        return true;
    }
};

TEST(BotPlayer, ChoosesTheLaneOfItsTargetsAvoidsObstaclesAndKeepsToTheRoad) {
    const BotPlayer::Plan plan;
    const std::vector<Pickup> targetsRight{{20.f, 1.5f, true}, {22.f, 1.5f, true}, {24.f, 1.5f, true}};
    const std::vector<Pickup> obstaclesRightTargetsLeft{
        {20.f, 1.5f, false}, {21.f, 1.5f, false}, {20.f, -2.f, true}, {23.f, -2.f, true}};
    struct Case {
        const char* what;
        float offset;  // where the hero runs
        bool flying;
        std::vector<Pickup> pickups;
        Road road;
        float expected;  // the lane, or (for pickups) within a pickup's reach of it
    };
    const Case cases[] = {
        {"nothing ahead: stays where it is", 0.5f, false, {}, {}, 0.5f},
        {"targets to the right: goes for them", 0.f, false, targetsRight, {}, 1.5f},
        {"targets too far ahead are not looked at yet", 0.f, false, {{40.f, 1.5f, true}}, {}, 0.f},
        {"targets behind are gone", 0.f, false, {{5.f, 1.5f, true}}, {}, 0.f},
        {"obstacles on one side, targets on the other", 1.5f, false, obstaclesRightTargetsLeft, {}, -2.f},
        {"targets where the road ends: keeps to the road",
         1.f,
         false,
         {{20.f, -2.f, true}, {21.f, -2.f, true}},
         Road{.leftEndsAt = 15.f},
         1.f},
        {"flying, the missing road does not matter",
         1.f,
         true,
         {{20.f, -2.f, true}, {21.f, -2.f, true}},
         Road{.leftEndsAt = 15.f},
         -2.f},
        {"no lane has road ahead: holds on and hopes", 0.f, false, targetsRight,
         Road{.holeFrom = 12.f, .holeTo = 30.f}, 0.f},
        {"a line of targets reached from the side: runs down its middle, not its edge",
         -2.5f,
         false,
         {{12.f, 0.f, true}, {15.f, 0.f, true}, {18.f, 0.f, true}, {21.f, 0.f, true}},
         {},
         0.f},
        {"a hole between the lanes: does not cross it",
         1.5f,
         false,
         {{20.f, -1.5f, true}, {21.f, -1.5f, true}},
         Road{.splitFrom = 10.f, .splitTo = 40.f},
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float chosen = BotPlayer::ChooseOffset(10.f, c.offset, c.flying, c.pickups, c.road, plan);
        // A pickup is taken only within the plan's reach of it, and swerving costs: a lane within
        // reach is the one to head for.
        EXPECT_NEAR(chosen, c.expected, c.pickups.empty() || c.expected == c.offset ? 0.01f : plan.reach);
    }
}

TEST(BotPlayer, ALateLookSeesLessOfTheRoadAhead) {
    BotPlayer::Plan late;
    late.lookahead = 8.f;
    const std::vector<Pickup> targets{{25.f, 2.f, true}};
    EXPECT_NEAR(BotPlayer::ChooseOffset(10.f, 0.f, false, targets, Road{}, BotPlayer::Plan{}), 2.f, 0.7f);
    EXPECT_NEAR(BotPlayer::ChooseOffset(10.f, 0.f, false, targets, Road{}, late), 0.f, 0.01f);
}

// The strikes keep the rhythm asked for on average, a whole number of frames apart each time.
TEST(BotPlayer, StrikesKeepTheirRhythmOnAverage) {
    for (const float every : {6.f, 13.7f, 22.f}) {
        SCOPED_TRACE(every);
        int frames = 0;
        constexpr int kStrikes = 100;
        for (int strike = 0; strike < kStrikes; ++strike) {
            const int gap = BotPlayer::FramesBeforeStrike(strike, every);
            EXPECT_GE(gap, static_cast<int>(every));
            EXPECT_LE(gap, static_cast<int>(every) + 1);
            frames += gap;
        }
        EXPECT_NEAR(static_cast<float>(frames) / kStrikes, every, 0.02f);
    }
    EXPECT_EQ(BotPlayer::FramesBeforeStrike(0, 0.f), 1) << "never two strikes in one frame";
}

}  // namespace
