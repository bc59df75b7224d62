/*
 * Tests how an animator rests while the activity focus is far away and how it catches up
 * afterwards. The fixture plays a ramp whose Hips x equals clip time, so the pose shows how much
 * time has been counted. A test moves the focus, steps the body and then checks asleep(), since
 * the change in sleep state is looked for after a step and not right after the move.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AnimTestKit.h"
#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"

using namespace engine;
using animtest::Body;
using animtest::kStep;
using animtest::MakeEvent;
using animtest::RampClip;

namespace {

// A long looping ramp (Hips x = clip time) with a "Mark" event at 10 and at 25 steps, on a body at
// the origin whose focus sleeps things farther than 10.
struct Sleeper {
    Body b;
    // Refers into the world owned by b, so b must stay declared above it: members are initialised
    // in declaration order.
    ActivityFocus& focus = b.world.engine.State<ActivityFocus>();

    Sleeper() {
        auto clip = RampClip("Ramp", 100.f, true);
        clip->AddEvent(MakeEvent(10 * kStep, "Mark", 10));
        clip->AddEvent(MakeEvent(25 * kStep, "Mark", 25));
        auto controller = std::make_shared<AnimatorController>();
        controller->AddLayer("Base").AddState("Ramp", clip);
        b.animator.SetController(controller);
        b.Listen("Mark");
        focus.SetSleepRadius(10.f);
    }
    void FocusAt(float x) { focus.SetPosition({x, 0.f, 0.f}); }
};

TEST(AnimatorSleep, AFarAnimatorRestsThenCatchesUpInStepWithoutTheEventsItSkipped) {
    Sleeper s;
    s.FocusAt(100.f);
    s.b.Step(1);
    EXPECT_FLOAT_EQ(s.b.HipsX(), kStep) << "the first step comes wherever it stands, so no bind pose shows";
    s.b.Step(20);
    EXPECT_TRUE(s.b.animator.asleep());
    EXPECT_FLOAT_EQ(s.b.HipsX(), kStep) << "asleep: the pose stays";
    EXPECT_TRUE(s.b.log.values.empty());

    s.FocusAt(0.f);
    s.b.Step(1);
    EXPECT_FALSE(s.b.animator.asleep());
    // The 1 step awake, the 20 asleep and this one add up to 22.
    EXPECT_FLOAT_EQ(s.b.HipsX(), 22 * kStep) << "as far on as if it had never slept";
    s.b.Step(3);
    EXPECT_EQ(s.b.log.values, std::vector<int>{25})
        << "the event slept over is not fired late; the next one is";
}

TEST(AnimatorSleep, FallsAsleepPastTheHysteresisAndWakesInsideTheRadius) {
    struct Move {
        float focusX;
        bool asleep;
    };
    // Radius 10, hysteresis 5: awake it holds out to 15, asleep it waits for 10.
    const Move moves[] = {{0.f, false}, {14.f, false}, {16.f, true},
                          {12.f, true}, {10.f, false}, {14.f, false}};
    Sleeper s;
    // One Sleeper goes through the whole table, so the order of rows matters: at 12 it is still
    // asleep because 16 put it to sleep, while at 14 it stays awake because 10 woke it.
    for (const Move& m : moves) {
        s.FocusAt(m.focusX);
        s.b.Step(1);
        EXPECT_EQ(s.b.animator.asleep(), m.asleep) << "focus at " << m.focusX;
    }
}

TEST(AnimatorSleep, PlayWhileAsleepCountsOnlyTheTimeSinceIt) {
    Sleeper s;
    s.b.Step(1);
    s.FocusAt(100.f);
    s.b.Step(10);
    ASSERT_TRUE(s.b.animator.asleep());
    s.b.animator.Play("Ramp", 0, 0.f);
    s.b.Step(4);
    s.FocusAt(0.f);
    s.b.Step(1);
    // Play drops the 10 steps slept before it; the 4 asleep after it and the waking step make 5.
    EXPECT_FLOAT_EQ(s.b.HipsX(), 5 * kStep);
}

TEST(AnimatorSleep, ClearingTheFocusWakesEveryone) {
    Sleeper s;
    s.FocusAt(100.f);
    s.b.Step(6);
    ASSERT_TRUE(s.b.animator.asleep());
    s.focus.Clear();
    s.b.Step(1);
    EXPECT_FALSE(s.b.animator.asleep());
    EXPECT_FLOAT_EQ(s.b.HipsX(), 7 * kStep);
}

}  // namespace
