/*
 * Checks a component that copies a leader's position on physics steps while following is switched
 * on, and that can also hold its own heading against outside turns. The heading is published
 * through a static camera angle shared by all followers, so the order in which they are created
 * and destroyed matters. Tests move or turn an object, run enough frames for physics steps to
 * happen, then read the result.
 */
#include <gtest/gtest.h>

#include "character/FollowTransform.h"
#include "platform/core/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"
#include "support/World.h"

namespace {

float Angle(const glm::quat& a, const glm::quat& b) { return engine::Rotation::Angle(a, b); }

// A fixed step is 0.02 s; four frames of 1/60 s hold three of them.
constexpr int kFramesForThreeSteps = 4;

TEST(FollowTransform, CopiesThePositionEachPhysicsStepOnlyWhileFollowing) {
    test::World world;
    engine::Transform& leader = engine::GameObject::Create("leader").transform();
    engine::GameObject& go = engine::GameObject::Create("follower");
    go.transform().SetPosition({1.f, 2.f, 3.f});
    auto& follower = go.AddComponent<FollowTransform>();
    follower.followTransform = &leader;

    leader.SetPosition({10.f, 0.f, 5.f});
    world.Step(kFramesForThreeSteps);
    // The leader has already moved and physics steps have run, so only the switch keeps the
    // follower in place.
    EXPECT_EQ(go.transform().position(), glm::vec3(1.f, 2.f, 3.f));  // IsFollow starts off

    follower.IsFollow = true;
    world.Step(kFramesForThreeSteps);
    EXPECT_EQ(go.transform().position(), glm::vec3(10.f, 0.f, 5.f));
    leader.SetPosition({-4.f, 1.f, 9.f});
    world.Step(kFramesForThreeSteps);
    EXPECT_EQ(go.transform().position(), glm::vec3(-4.f, 1.f, 9.f));
}

TEST(FollowTransform, WithRotationItHoldsItsHeadingAndKeepsPitchAndRoll) {
    test::World world;
    engine::GameObject& go = engine::GameObject::Create("follower");
    // Turned before the component is added, because the heading to hold, 40, is taken from the
    // object at that point.
    go.transform().SetRotation(engine::Rotation::Euler(10.f, 40.f, 0.f));
    auto& follower = go.AddComponent<FollowTransform>();
    follower.followTransform = &engine::GameObject::Create("leader").transform();
    follower.fallowRotation = true;
    follower.IsFollow = true;
    EXPECT_NEAR(FollowTransform::CameraAngle(), 40.f, 1e-3f);

    // Something else turns it between steps: the heading goes back, the new pitch and roll stay.
    go.transform().SetRotation(engine::Rotation::Euler(20.f, 90.f, 5.f));
    world.Step(kFramesForThreeSteps);
    // The yaw of 90 is replaced by the held 40, while pitch 20 and roll 5 from the outside turn
    // survive.
    EXPECT_LT(Angle(go.transform().rotation(), engine::Rotation::Euler(20.f, 40.f, 5.f)), 1e-2f);
    EXPECT_NEAR(FollowTransform::CameraAngle(), 40.f, 1e-3f);

    // Without rotation following, the heading it is given is the one it reports next.
    follower.fallowRotation = false;
    go.transform().SetRotation(engine::Rotation::Euler(0.f, 120.f, 0.f));
    world.Step(kFramesForThreeSteps);
    EXPECT_NEAR(FollowTransform::CameraAngle(), 120.f, 1e-3f);
}

TEST(FollowTransform, TheCameraAngleIsTheLastConstructedFollowers) {
    test::World world;
    engine::GameObject& first = engine::GameObject::Create("first");
    first.transform().SetEulerAngles({0.f, 30.f, 0.f});
    first.AddComponent<FollowTransform>();
    engine::GameObject& second = engine::GameObject::Create("second");
    second.transform().SetEulerAngles({0.f, 75.f, 0.f});
    second.AddComponent<FollowTransform>();
    EXPECT_NEAR(FollowTransform::CameraAngle(), 75.f, 1e-3f);
    engine::Destroy(second);
    world.Step();
    // The first follower still exists, but the angle drops to 0 and does not return to its 30.
    EXPECT_EQ(FollowTransform::CameraAngle(), 0.f);
}

}  // namespace
