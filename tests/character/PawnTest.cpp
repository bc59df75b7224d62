/*
 * Checks how a pawn turns recent sideways speeds into a tilt, and how it behaves with no bodies or
 * animator. Each SetTilt call stores one speed in a ring, and the rotation follows from the
 * average over the ring's whole length, so earlier calls affect later results.
 */
#include <gtest/gtest.h>

#include <vector>

#include "character/Pawn.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "support/World.h"

using namespace engine;

namespace {

TEST(Pawn, TheTiltAveragesTheLastFramesAndLimitsOnlyTheUpperBounds) {
    struct Case {
        const char* name;
        int frames;
        std::vector<float> speeds;  // fed one per frame
        float yaw, roll;            // of the last tilt
    };
    // The rows fit yaw = -5 * average, stopped at -70, and roll = 1.5 * average, stopped at 15.
    // Wrapping twice keeps 3 and 4, whose average of 3.5 gives -17.5 and 5.25.
    const Case cases[] = {
        {"unwritten entries count as 0", 3, {3.f}, -5.f, 1.5f},
        {"two of three written", 3, {3.f, 3.f}, -10.f, 3.f},
        {"the ring wraps and forgets the oldest", 3, {3.f, 3.f, 3.f, 0.f}, -10.f, 3.f},
        {"wrapping twice", 2, {1.f, 2.f, 3.f, 4.f}, -17.5f, 5.25f},
        {"a fast lean stops at 70 and 15 degrees", 1, {100.f}, -70.f, 15.f},
        {"only the roll limit reached", 1, {12.f}, -60.f, 15.f},
        {"leaning the other way is not limited", 1, {-30.f}, 150.f, -45.f},
        {"by default seven frames are averaged", 0, {7.f}, -5.f, 1.5f},
    };
    for (const Case& k : cases) {
        test::World world;
        auto& pawn = GameObject::Create("Pawn").AddComponent<Pawn>();
        // A count of 0 in the table keeps the pawn's default.
        if (k.frames > 0) pawn.tintFramesForMediate = k.frames;
        for (float s : k.speeds) pawn.SetTilt(s);
        const glm::quat expected = Rotation::Euler(0.f, k.yaw, k.roll);
        EXPECT_LT(Rotation::Angle(pawn.transform().localRotation(), expected), 1e-2f) << k.name;
    }
}

TEST(Pawn, WithoutRagdollBodiesOrAnAnimatorItsCallsAreSafe) {
    test::World world;
    auto& pawn = GameObject::Create("Pawn").AddComponent<Pawn>();
    pawn.isUseRagdoll = true;
    pawn.MakeHit();
    pawn.SetAttacking(7);
    pawn.SetState(1);
    pawn.EnableRagdoll(true, glm::vec3(1.f));
    EXPECT_FALSE(pawn.IsRagdollEnabled());
    // With no bodies to add up, the mass is 1 and not 0.
    EXPECT_EQ(pawn.Mass(), 1.f);  // nothing was collected when it was created
}

}  // namespace
