/*
 * Checks curve sampling, root motion and event order by calling the curve and clip types directly,
 * with no world, animator or frame stepping involved. Key values are chosen so that the expected
 * results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimationClip.h"
#include "platform/math/Rotation.h"

using namespace engine;

namespace {

TEST(AnimationClip, PositionsInterpolateLinearlyAndHoldBeyondTheirKeys) {
    BoneCurve curve;
    curve.AddPositionKey(1.f, glm::vec3(2.f, 0.f, 0.f));
    curve.AddPositionKey(0.f, glm::vec3(0.f, 4.f, 0.f));  // out of order on purpose
    EXPECT_EQ(curve.SamplePosition(-1.f), glm::vec3(0.f, 4.f, 0.f));
    // A quarter of the way from (0, 4, 0) to (2, 0, 0) is (0.5, 3, 0), which also proves that the
    // keys were sorted.
    EXPECT_EQ(curve.SamplePosition(0.25f), glm::vec3(0.5f, 3.f, 0.f));
    EXPECT_EQ(curve.SamplePosition(5.f), glm::vec3(2.f, 0.f, 0.f));
}

TEST(AnimationClip, RotationsTakeTheShorterWay) {
    BoneCurve curve;
    curve.AddRotationKey(0.f, Rotation::Euler(0, 170, 0));
    // A quaternion and its negative are the same rotation. From 170 to -170 degrees the short way
    // is 20 degrees through 180 and the long way 340 through 0, so the midpoint tells them apart.
    curve.AddRotationKey(1.f, -Rotation::Euler(0, -170, 0));  // the same turn on the far hemisphere
    const glm::quat half = curve.SampleRotation(0.5f);
    EXPECT_NEAR(Rotation::Angle(half, Rotation::Euler(0, 180, 0)), 0.f, 0.05f);
}

TEST(AnimationClip, RootMotionAddsALapOfTravelPerWrapAndStopsAtTheEndsOfAClipThatDoesNotLoop) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "loop" : "once");
        AnimationClip clip("Stride", 2.f, loop);
        auto& root = clip.AddCurve("Root");
        root.AddPositionKey(0.f, glm::vec3(0.f, 0.f, 0.f));
        root.AddPositionKey(2.f, glm::vec3(1.f, 5.f, 4.f));
        EXPECT_EQ(clip.RootMotionDelta(0.0, 1.0), glm::vec3(0.f));  // no root-motion bone named
        clip.SetRootMotionBone("Root");
        EXPECT_EQ(clip.RootMotionDelta(0.0, 1.0), glm::vec3(0.5f, 0.f, 2.f));  // height stays in the pose
        // Times are total playing time, not wrapped. The looping clip covers 4 s, two laps of (1,
        // 4) in x and z, giving (2, 8). The other stops at 2 s and travels only from (0.5, 2) to
        // (1, 4).
        const glm::vec3 far = clip.RootMotionDelta(1.0, 5.0);
        EXPECT_EQ(far, loop ? glm::vec3(2.f, 0.f, 8.f) : glm::vec3(0.5f, 0.f, 2.f));
        // Playing backwards must undo exactly the travel of playing forwards.
        EXPECT_EQ(clip.RootMotionDelta(5.0, 1.0), -far);
    }
}

TEST(AnimationClip, EventsKeepTimeOrderAndTheOrderTheyWereAddedAtOneTime) {
    AnimationClip clip("Clip", 1.f, false);
    for (auto [time, name] : {std::pair{0.5f, "b"}, {0.1f, "a"}, {0.5f, "c"}}) {
        AnimationEvent e;
        e.time = time;
        e.functionName = name;
        clip.AddEvent(e);
    }
    ASSERT_EQ(clip.events().size(), 3u);
    EXPECT_EQ(clip.events()[0].functionName, "a");
    EXPECT_EQ(clip.events()[1].functionName, "b");
    EXPECT_EQ(clip.events()[2].functionName, "c");
}

}  // namespace
