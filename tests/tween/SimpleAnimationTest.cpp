/*
 * Steps a small world in fixed quarter-second frames and checks what an animation run hands to its
 * overrides. The probe notes SetParameter, AnimationStart and AnimationEnd calls with their frame
 * numbers, so timing can be checked by counting frames instead of by tolerance. Each test takes a
 * Fixture, sets the fields it needs before it starts the Animate routine, steps some frames and
 * reads what was recorded. Expected frames count from 1, because the fixture has already stepped
 * once when a run starts.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "support/World.h"
#include "tween/SimpleAnimation.h"

using namespace engine;

namespace {

// Frames of a quarter second keep game time and the pass clock exact.
constexpr float kAnimDt = 0.25f;

// Records what a run hands to its subclass, frame by frame.
class Probe : public SimpleAnimation {
public:
    // One SetParameter call; loop is the pass index, counted from 0.
    struct Call {
        int frame;
        float value;
        int loop;
    };
    std::vector<Call> calls;
    std::vector<int> starts, ends;
    int initiated = 0;

    void SetParameter(float value, int loop) override { calls.push_back({Time::frameCount(), value, loop}); }
    void Initiate() override { ++initiated; }
    void AnimationStart() override { starts.push_back(Time::frameCount()); }
    void AnimationEnd() override { ends.push_back(Time::frameCount()); }

    // First and last frame of each pass, by pass index.
    std::map<int, std::pair<int, int>> Passes() const {
        std::map<int, std::pair<int, int>> out;
        for (const Call& c : calls) {
            // try_emplace inserts only for a loop not seen yet, so first stays at the earliest
            // frame while later calls move second. Calls in frames 1 to 6 of loop 0 give {1, 6}.
            auto [it, fresh] = out.try_emplace(c.loop, c.frame, c.frame);
            if (!fresh) it->second.second = c.frame;
        }
        return out;
    }
};

// Member order counts: world is built before probe, and the constructor body steps only once both
// exist.
struct Fixture {
    test::World world;
    Probe& probe = GameObject::Create("probe").AddComponent<Probe>();
    Fixture() { world.Step(1, kAnimDt); }  // so the frame time the first pass reads is a real one
    void Step(int frames) { world.Step(frames, kAnimDt); }
};

TEST(SimpleAnimation, InitiateRunsWhenCreated) {
    Fixture f;
    EXPECT_EQ(f.probe.initiated, 1);
}

TEST(SimpleAnimation, APassRunsTheEasingOverTimeThenLandsExactlyOnTheEnd) {
    Fixture f;
    f.probe.animFunction = EasingFunctions::QuadraticEaseIn;
    f.probe.StartRoutine(f.probe.Animate(1.f, false));
    // Five steps after the frame of the start bring the run to frame 6: t reaches 1.25 in frame 5,
    // and the end value comes in the frame after.
    f.Step(5);
    // t = 0.25, 0.5, 0.75, 1, 1.25 (the last frame of a pass may look past the end), then the end value.
    const float expected[] = {0.0625f, 0.25f, 0.5625f, 1.f, 1.5625f, 1.f};
    ASSERT_EQ(f.probe.calls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_FLOAT_EQ(f.probe.calls[i].value, expected[i]) << i;
        EXPECT_EQ(f.probe.calls[i].loop, 0);
    }
    EXPECT_EQ(f.probe.calls.front().frame, 1);  // the first pass runs at once
    EXPECT_EQ(f.probe.calls.back().frame, 6);
}

TEST(SimpleAnimation, ACustomCurveReplacesTheEasingAndGivesTheEndValue) {
    Fixture f;
    f.probe.useCustomCurve = true;
    // The line climbs from 2 at t = 0 to 4 at t = 1, so t = 0.5 gives 3 and the end value is 4,
    // not the 1 an easing ends on.
    f.probe.animCurve = AnimationCurve::Linear(0.f, 2.f, 1.f, 4.f);
    f.probe.StartRoutine(f.probe.Animate(1.f, false));
    f.Step(5);
    ASSERT_FALSE(f.probe.calls.empty());
    EXPECT_FLOAT_EQ(f.probe.calls[1].value, 3.f);  // t = 0.5
    EXPECT_FLOAT_EQ(f.probe.calls.back().value, 4.f);
}

TEST(SimpleAnimation, ARunThatIsNotEndlessPlaysOnePassRestsThenEnds) {
    Fixture f;
    // Half a second is two frames, so a pass that lands in frame 6 ends its run in frame 8.
    f.probe.endlessRestTime = 0.5f;
    f.probe.cyclesBetweenTimeOut = 3;
    f.probe.StartRoutine(f.probe.Animate(1.f, false));
    EXPECT_EQ(f.probe.starts, std::vector<int>{1});
    EXPECT_TRUE(f.probe.isAnimating());
    f.Step(20);
    auto passes = f.probe.Passes();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].second, 6);
    // Ends after the rest, not at the end of the pass.
    EXPECT_EQ(f.probe.ends, std::vector<int>{8});
    EXPECT_FALSE(f.probe.isAnimating());
    EXPECT_FALSE(f.probe.isEndless);
}

TEST(SimpleAnimation, AnEndlessRunPausesOnlyAfterPassesThatAreMultiplesOfTheCycle) {
    Fixture f;
    f.probe.endlessRestTime = 0.5f;
    f.probe.cyclesBetweenTimeOut = 2;
    f.probe.StartRoutine(f.probe.Animate(1.f, true));
    f.Step(60);
    EXPECT_TRUE(f.probe.isEndless);
    EXPECT_TRUE(f.probe.ends.empty());
    auto passes = f.probe.Passes();
    // operator[] on a map adds a missing pass as {0, 0}, so the loop, which reads passes 0 to 5,
    // needs all six recorded first.
    ASSERT_GE(passes.size(), 6u);
    for (int pass = 0; pass < 5; ++pass) {
        // Next pass starts in the frame this one ended, unless there was a rest between.
        const int gap = passes[pass + 1].first - passes[pass].second;
        // With a cycle of 2, passes 0, 2 and 4 are followed by the rest and passes 1 and 3 are
        // not.
        if (pass % 2 == 0) {
            EXPECT_EQ(gap, 2) << "a rest of 0.5 s after pass " << pass;
        } else {
            EXPECT_EQ(gap, 0) << "no rest after pass " << pass;
        }
    }
}

TEST(SimpleAnimation, CyclesBetweenTimeOutOfZeroRestsAfterEveryPass) {
    Fixture f;
    f.probe.endlessRestTime = 0.5f;
    f.probe.StartRoutine(f.probe.Animate(1.f, true));
    f.Step(40);
    auto passes = f.probe.Passes();
    ASSERT_GE(passes.size(), 4u);
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(passes[pass + 1].first - passes[pass].second, 2) << pass;
}

TEST(SimpleAnimation, StartDelayHoldsTheStartValueFirst) {
    Fixture f;
    f.probe.startAnimationDelay = 0.75f;
    f.probe.StartRoutine(f.probe.Animate(1.f, false));
    // The start value is handed over inside StartRoutine, before any step. The 0.75 s wait then
    // takes three frames, from 1 to 4, and the pass opens with t = 0.25.
    ASSERT_EQ(f.probe.calls.size(), 1u);
    EXPECT_EQ(f.probe.calls[0].value, 0.f);
    f.Step(2);
    EXPECT_EQ(f.probe.calls.size(), 1u) << "still waiting";
    f.Step(1);
    ASSERT_EQ(f.probe.calls.size(), 2u);
    EXPECT_EQ(f.probe.calls[1].frame, 4);
    EXPECT_FLOAT_EQ(f.probe.calls[1].value, 0.25f);
}

TEST(SimpleAnimation, AZeroLengthPassJumpsToTheEndInsteadOfDividingByZero) {
    Fixture f;
    f.probe.StartRoutine(f.probe.Animate(0.f, false));
    f.Step(3);
    ASSERT_FALSE(f.probe.calls.empty());
    for (const auto& c : f.probe.calls) EXPECT_EQ(c.value, 1.f);
    EXPECT_EQ(f.probe.ends.size(), 1u);
}

TEST(SimpleAnimation, StopAnimationSetsTheValueStopsTheRunAndEndsIt) {
    Fixture f;
    f.probe.StartRoutine(f.probe.Animate(1.f, true));
    f.Step(2);
    f.probe.StopAnimation(0.3f);
    EXPECT_FLOAT_EQ(f.probe.calls.back().value, 0.3f);
    EXPECT_EQ(f.probe.calls.back().loop, 0);
    EXPECT_EQ(f.probe.ends.size(), 1u);
    EXPECT_FALSE(f.probe.isAnimating());
    // The count is taken after the stop, so a later call from a run still going would change it.
    const std::size_t n = f.probe.calls.size();
    f.Step(10);
    EXPECT_EQ(f.probe.calls.size(), n);

    // With no run under way there is nothing to end.
    f.probe.StopAnimation(0.f);
    EXPECT_EQ(f.probe.ends.size(), 1u);
}

TEST(SimpleAnimation, DeactivatingTheObjectClearsTheRunningMark) {
    Fixture f;
    f.probe.StartRoutine(f.probe.Animate(1.f, true));
    f.probe.gameObject().SetActive(false);
    EXPECT_FALSE(f.probe.isAnimating());
}

}  // namespace
