/*
 * Steps small scenes at a fixed rate and checks where bodies end up and how fast they move. Free
 * motion is compared closely with sums worked out from the step length, while resting contacts get
 * a looser tolerance. Many tests follow the tie between transform and body in both directions:
 * steps write the poses of dynamic bodies, and transforms set by hand must move the body in
 * physics. Rays between steps show where physics places a body at that moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/PhysicsFixture.h"

using namespace engine;

namespace {

// The sums in the tests rely on Run using this same step: Run(0.5f) is 25 steps and Run(1.f) is
// 50.
constexpr float kStep = 0.02f;

// The tolerance has no default, because free motion and contacts need very different ones; 0 asks
// for exact equality.
void ExpectNearVec(const glm::vec3& actual, const glm::vec3& expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

class RigidbodyTest : public test::PhysicsTest {};

TEST_F(RigidbodyTest, BallFallsUnderGravityOntoABoxAndRests) {
    // The floor's top is at y 0, so a ball of radius 0.5 rests with its centre at 0.5.
    AddBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& ball = AddBall("ball", {0, 5, 0});

    Run(0.5f);  // 25 fixed steps of free fall, velocity first, then position
    const float n = 25.f;
    // Step k moves the ball by 9.81 * 0.02 * 0.02 * k, and the sum of 1 to 25 is 325, so it has
    // fallen about 1.275 to y 3.725, still clear of the floor. Moving before updating the velocity
    // would sum to 300 instead.
    EXPECT_NEAR(ball.transform().position().y, 5.f - 9.81f * kStep * kStep * n * (n + 1.f) / 2.f, 1e-3f);
    EXPECT_NEAR(ball.velocity().y, -9.81f * kStep * n, 1e-3f);

    Run(3.f);
    ExpectNearVec(ball.transform().position(), {0, 0.5f, 0}, 0.03f);
    EXPECT_LT(glm::length(ball.velocity()), 0.05f);
}

TEST_F(RigidbodyTest, GravityIsTheWorldsAndCanBeSwitchedOffPerBody) {
    Rigidbody& floating = AddBall("floating", {0, 5, 0});
    floating.SetUseGravity(false);
    Rigidbody& falling = AddBall("falling", {3, 5, 0});
    EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));
    // Set after the bodies exist, so the new value must reach them too. Ten steps of 0.02 at 1
    // give a speed of 0.2.
    Physics::SetGravity({0, -1, 0});
    for (int i = 0; i < 10; ++i) physics.FixedStep(kStep);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 5.f);
    EXPECT_NEAR(falling.velocity().y, -0.2f, 1e-4f);
}

// One push on a body of mass 2 and the velocity expected after the given number of steps; with 0
// steps the velocity is read straight after the push.
struct PushCase {
    const char* name;
    ForceMode mode;
    glm::vec3 push;
    bool kinematic;
    int steps;
    glm::vec3 velocity;
};

TEST_F(RigidbodyTest, PushesChangeVelocityByTheirMode) {
    // An impulse of 4 over mass 2 gives 2. A force of 100 gives 100 / 2 * 0.02 = 1, and still 1
    // after three steps because it is used up by the first. An acceleration of 10 gives 10 * 0.02
    // = 0.2 with no division by the mass.
    const PushCase cases[] = {
        {"impulse: at once, over the mass", ForceMode::Impulse, {4, 0, 0}, false, 0, {2, 0, 0}},
        {"velocity change: at once, whatever the mass",
         ForceMode::VelocityChange,
         {4, 0, -1},
         false,
         0,
         {4, 0, -1}},
        {"force: spread over the next step", ForceMode::Force, {100, 0, 0}, false, 1, {1, 0, 0}},
        {"acceleration: over the next step, whatever the mass",
         ForceMode::Acceleration,
         {10, 0, 0},
         false,
         1,
         {0.2f, 0, 0}},
        {"force: lasts one step only", ForceMode::Force, {100, 0, 0}, false, 3, {1, 0, 0}},
        {"kinematic bodies ignore pushes", ForceMode::Impulse, {4, 0, 0}, true, 1, {0, 0, 0}},
    };
    float z = 0;
    for (const PushCase& c : cases) {
        // Bodies from earlier rows stay in the scene, so each new one starts 5 further along z to
        // keep them from touching.
        Rigidbody& body = AddBall(c.name, {0, 0, z += 5});
        // Mass and kinematic state are set before the push, since an impulse is turned into
        // velocity at once.
        body.SetMass(2.f);
        body.SetUseGravity(false);
        body.SetIsKinematic(c.kinematic);
        body.AddForce(c.push, c.mode);
        for (int i = 0; i < c.steps; ++i) physics.FixedStep(kStep);
        ExpectNearVec(body.velocity(), c.velocity, 1e-4f);
    }
}

TEST_F(RigidbodyTest, ImpulseMovesTheBodyStepByStep) {
    Rigidbody& body = AddBall("debris", {0, 0, 0});
    body.SetUseGravity(false);
    body.AddForce({0, 0, 3}, ForceMode::Impulse);
    for (int i = 0; i < 10; ++i) physics.FixedStep(kStep);
    // An impulse of 3 on the default mass of 1 gives speed 3, and ten steps cover 3 * 0.2 = 0.6.
    ExpectNearVec(body.transform().position(), {0, 0, 0.6f}, 1e-4f);

    // Explosions push away from their centre and fade to nothing at their radius.
    Rigidbody& near = AddBall("near", {2, 0, 0});
    Rigidbody& far = AddBall("far", {20, 0, 0});
    for (Rigidbody* b : {&near, &far}) {
        b->SetUseGravity(false);
        // The push fades with the distance to the body's centre: at 2 of a radius of 4 half is
        // left, so 10 becomes 5. The far ball is at 20, outside the radius.
        b->AddExplosionForce(10.f, {0, 0, 0}, 4.f, 0.f, ForceMode::VelocityChange);
    }
    ExpectNearVec(near.velocity(), {5, 0, 0}, 1e-4f);
    ExpectNearVec(far.velocity(), {0, 0, 0}, 1e-6f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
    Rigidbody& body = AddBall("bead", {0, 5, 0});
    // Gravity stays on, so the frozen y axis has to hold against it as well as against the push.
    // Along z the ball covers 1 * 0.2.
    body.SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY);
    body.AddForce({1, 1, 1}, ForceMode::VelocityChange);
    for (int i = 0; i < 10; ++i) physics.FixedStep(kStep);
    ExpectNearVec(body.transform().position(), {0, 5, 0.2f}, 1e-4f);
}

// A ragdoll: bones that follow the animation until death, then fly with the blow.
TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformUntilMadeDynamic) {
    Rigidbody& bone = AddBall("bone", {0, 0, 0});
    bone.SetIsKinematic(true);
    bone.SetDetectCollisions(false);
    for (int i = 0; i < 5; ++i) physics.FixedStep(kStep);
    // Gravity must not move a kinematic body at all, hence the tolerance of 0.
    ExpectNearVec(bone.transform().position(), {0, 0, 0}, 0.f);

    bone.transform().SetPosition({0, 5, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit))
        << "rays still see a body that collides with nothing";
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);

    bone.SetIsKinematic(false);
    bone.SetDetectCollisions(true);
    // Adding to the current velocity shows that it is still zero: the jump to y 5 while kinematic
    // must not turn into speed when the body is let go.
    bone.SetVelocity(bone.velocity() + glm::vec3(3, 2, 0));
    ExpectNearVec(bone.velocity(), {3, 2, 0}, 1e-5f);
    physics.FixedStep(kStep);
    // Gravity is applied before the move: 2 - 0.1962 = 1.8038, so the first step lifts the body by
    // about 0.036.
    const float vy = 2.f - 9.81f * kStep;
    ExpectNearVec(bone.velocity(), {3, vy, 0}, 1e-4f);
    ExpectNearVec(bone.transform().position(), {3 * kStep, 5 + vy * kStep, 0}, 1e-4f);

    // Made kinematic again it stops where it is.
    bone.SetIsKinematic(true);
    const glm::vec3 here = bone.transform().position();
    for (int i = 0; i < 5; ++i) physics.FixedStep(kStep);
    // The speed it had is dropped along with the pose being held, so nothing carries over into the
    // next steps.
    ExpectNearVec(bone.transform().position(), here, 0.f);
    ExpectNearVec(bone.velocity(), {0, 0, 0}, 0.f);
}

// An animated bone that touches nothing: the step has no use for it, yet every ray that can see its
// layer finds it where it was last put, however many steps and blind rays came between, and it
// falls from there when it is let go.
TEST_F(RigidbodyTest, QuietKinematicBodyIsFoundWhereItWentByRaysThatSeeItsLayer) {
    constexpr int kBoneLayer = 3;
    Rigidbody& bone = AddBall("bone", {0, 0, 0});
    bone.gameObject().SetLayer(kBoneLayer);
    bone.SetIsKinematic(true);
    bone.SetDetectCollisions(false);
    // Every layer except the bone's, for rays that must pass it by.
    const std::uint32_t others = ~Physics::LayerBit(kBoneLayer);
    RaycastHit hit;
    // The loop index sets both the height and the number of steps before the ray, so the bone is
    // looked for after one, two and three idle steps.
    for (int i = 1; i <= 3; ++i) {
        bone.transform().SetPosition({0, 2.f * i, 0});
        for (int s = 0; s < i; ++s) physics.FixedStep(kStep);
        // The bone is the only collider, so this ray hits nothing. It must not lead physics to
        // treat the bone as up to date either, or the next ray would find it at its old height.
        EXPECT_FALSE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 100.f, others, hit)) << "move " << i;
        ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 100.f, Physics::LayerBit(kBoneLayer), hit))
            << "move " << i;
        EXPECT_NEAR(hit.point.y, 2.f * i + 0.5f, 1e-3f) << "move " << i;
        // A second move, now followed by a ray with the default mask, so both kinds of query have
        // to pick up a waiting pose.
        bone.transform().SetPosition({0, 2.f * i + 1.f, 0});
        physics.FixedStep(kStep);
        ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit)) << "move " << i;
        EXPECT_NEAR(hit.point.y, 2.f * i + 1.5f, 1e-3f) << "every layer takes it too, move " << i;
    }
    bone.transform().SetLocalScale(glm::vec3(2.f));
    physics.FixedStep(kStep);
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 100.f, Physics::LayerBit(kBoneLayer), hit));
    // The last move left the bone at 2 * 3 + 1 = 7, and doubling the scale makes the radius 1, so
    // the top is at 8.
    EXPECT_NEAR(hit.point.y, 8.f, 1e-3f) << "grown, it is found at its new size";
    bone.transform().SetPosition({5, 3, 0});
    physics.FixedStep(kStep);
    bone.SetIsKinematic(false);
    bone.SetDetectCollisions(true);
    physics.FixedStep(kStep);
    // One step of falling from where it was last put, (5, 3). The speed is that of a single step
    // of gravity, so the jump from (0, 7) added none.
    ExpectNearVec(bone.transform().position(), {5, 3.f - 9.81f * kStep * kStep, 0}, 1e-4f);
    ExpectNearVec(bone.velocity(), {0, -9.81f * kStep, 0}, 1e-4f);
}

// A kinematic body that touches nothing still leads what a joint ties to it.
TEST_F(RigidbodyTest, QuietKinematicBodyStillLeadsABodyJointedToIt) {
    // Hold and weight don't touch: the weight's top is at 4.5 and the hold's centre at 5. The
    // joint alone can pull the weight along.
    BoxCollider& holdBox = AddBox("hold", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
    Rigidbody& hold = holdBox.gameObject().AddComponent<Rigidbody>();
    hold.SetIsKinematic(true);
    hold.SetDetectCollisions(false);
    BoxCollider& weightBox = AddBox("weight", {0, 4, 0}, {0.2f, 1, 0.2f});
    Rigidbody& weight = weightBox.gameObject().AddComponent<Rigidbody>();
    auto& joint = weight.gameObject().AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&hold);
    // The anchor is in the weight's own space, half its height up, which is the middle of its top.
    joint.SetAnchor({0, 0.5f, 0});
    for (int i = 1; i <= 100; ++i) {
        // Small moves of 0.05 per step, 2.5 units a second, which the joint can follow; after 100
        // steps the hold is at x 5.
        hold.transform().SetPosition({0.05f * i, 5, 0});
        physics.FixedStep(kStep);
    }
    const glm::vec3 top = weight.transform().TransformPoint({0, 0.5f, 0});
    EXPECT_NEAR(top.x, 5.f, 0.1f) << "the weight's top follows the hold";
    // The top stays 0.5 below the hold's centre, the gap there was when the joint was made.
    EXPECT_NEAR(top.y, 4.5f, 0.1f);
}

// A kinematic body moved by hand far from where it was: a ray finds it there before any step,
// and the next steps catch on it what falls where it went.
TEST_F(RigidbodyTest, KinematicBodyMovedFarByHandIsFoundAndCollidesWhereItWent) {
    BoxCollider& shelf = AddBox("shelf", {30, 0, 0}, {4, 0.5f, 4});
    shelf.gameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    Rigidbody& ball = AddBall("ball", {0, 1.5f, 0});
    // The step fixes the shelf in physics at x 30 before it is moved away from there.
    physics.FixedStep(kStep);

    shelf.transform().SetPosition({0, 0, 0});
    RaycastHit hit;
    // The ray starts beside the ball, 1.5 along z, where the shelf still reaches out to 2, so the
    // ball can't be what it hits.
    ASSERT_TRUE(Physics::Raycast({0, 0.9f, 1.5f}, {0, -1, 0}, hit)) << "the ray looks where the shelf went";
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({30, 10, 0}, {0, -1, 0}, hit)) << "and no longer where it was";

    Run(1.f);
    // Shelf top 0.25 plus the ball's radius of 0.5.
    EXPECT_NEAR(ball.transform().position().y, 0.75f, 0.03f) << "the ball rests on the moved shelf";
    shelf.transform().SetPosition({0, 0, 30});
    Run(1.f);
    EXPECT_LT(ball.transform().position().y, 0.f) << "and falls once it is taken away";
}

TEST_F(RigidbodyTest, KinematicPlatformLiftsWhatRestsOnIt) {
    BoxCollider& platform = AddBox("lift", {0, 0, 0}, {4, 0.5f, 4});
    Rigidbody& lift = platform.gameObject().AddComponent<Rigidbody>();
    lift.SetIsKinematic(true);
    BoxCollider& crate = AddBox("crate", {0, 1, 0}, {1, 1, 1});
    Rigidbody& crateBody = crate.gameObject().AddComponent<Rigidbody>();
    Run(1.f);
    const float resting = crateBody.transform().position().y;
    // The lift's top is at 0.25 and half the crate is 0.5, so the crate drops from 1 and settles
    // at 0.75.
    EXPECT_NEAR(resting, 0.75f, 0.03f);

    platform.gameObject().AddComponent<test::Mover>().velocity = {0, 1, 0};
    Run(1.f);
    // The crate must keep its resting offset from the moving lift, neither sinking into it nor
    // being thrown off.
    EXPECT_NEAR(crateBody.transform().position().y, platform.transform().position().y + 0.75f, 0.05f);
    // The lift rises about 1 in the second; 0.8 leaves room for the contact to settle and still
    // shows the crate was carried.
    EXPECT_GT(crateBody.transform().position().y, resting + 0.8f);
}

// A body asleep on a static collider wakes when the collider is moved away or switched off.
TEST_F(RigidbodyTest, SleepingBodyFallsWhenItsSupportGoes) {
    for (bool moveAway : {true, false}) {
        SCOPED_TRACE(moveAway ? "support moved away" : "support switched off");
        BoxCollider& shelf = AddBox("shelf", {0, 5, 0}, {2, 0.5f, 2});
        BoxCollider& crate = AddBox("crate", {0, 6, 0}, {1, 1, 1});
        Rigidbody& body = crate.gameObject().AddComponent<Rigidbody>();
        Run(3.f);
        // Fatal, because the test says nothing about waking unless the crate is really asleep when
        // its support goes.
        ASSERT_TRUE(body.IsSleeping());
        if (moveAway) {
            shelf.transform().SetPosition({10, 5, 0});
        } else {
            shelf.SetEnabled(false);
        }
        Run(0.5f);
        EXPECT_FALSE(body.IsSleeping());
        // The crate rested at 5.25 + 0.5 = 5.75, and half a second of falling takes it down about
        // 1.275, to roughly 4.47.
        EXPECT_LT(body.transform().position().y, 5.f);
        // Both objects are removed so that the second round starts without the first round's shelf
        // and crate in the way.
        DestroyImmediate(shelf.gameObject());
        DestroyImmediate(crate.gameObject());
    }
}

// The child is written after its parent, or the parent's move would carry it twice as far.
TEST_F(RigidbodyTest, BodiesUnderBodiesFallTogether) {
    Rigidbody& parent = AddBall("parent", {0, 10, 0});
    Rigidbody& child = AddBall("child", {0, 7, 0});
    child.transform().SetParent(&parent.transform());
    Run(1.f);
    // Fifty steps sum to 1275, so each ball falls 9.81 * 0.0004 * 1275, about 5.0. Were the
    // parent's fall added to the child's own, the child would end near -3 instead of 2.
    const float fell = 9.81f * kStep * kStep * 50.f * 51.f / 2.f;
    EXPECT_NEAR(parent.transform().position().y, 10.f - fell, 1e-3f);
    EXPECT_NEAR(child.transform().position().y, 7.f - fell, 1e-3f);
}

TEST_F(RigidbodyTest, BodyShapeIsMadeOfItsPartsAndMovesAsOne) {
    AddBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& root = GameObject::Create("dumbbell");
    root.transform().SetPosition({0, 3, 0});
    root.AddComponent<BoxCollider>();
    GameObject& end = GameObject::Create("end");
    end.transform().SetParent(&root.transform());
    end.transform().SetLocalPosition({2, 0, 0});
    BoxCollider& endBox = end.AddComponent<BoxCollider>();
    // The body is added after both boxes, so it has to gather colliders that already exist,
    // including the one on the child.
    Rigidbody& body = root.AddComponent<Rigidbody>();
    EXPECT_EQ(endBox.attachedRigidbody(), &body);
    // Two equal boxes at x 0 and x 2 balance at x 1. This is read before any step, so the height
    // is still 3.
    ExpectNearVec(body.worldCenterOfMass(), {1, 3, 0}, 1e-5f);

    Run(3.f);
    // Both ends rest on the floor: the pair fell level and stayed in one piece.
    EXPECT_NEAR(root.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(end.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(end.transform().position() - root.transform().position()), 2.f, 1e-3f);
}

TEST_F(RigidbodyTest, MovingADynamicBodyByHandTeleportsItAndKeepsItsVelocity) {
    Rigidbody& ball = AddBall("ball", {0, 50, 0});
    ball.SetUseGravity(false);
    ball.SetVelocity({1, 0, 0});
    physics.FixedStep(kStep);
    ball.transform().SetPosition({10, 0, 0});
    physics.FixedStep(kStep);
    // The ball goes on from the new place at its old speed: 10 + 1 * 0.02. Had the jump been taken
    // as motion, covering 50 units in one step would have given a speed of 2500.
    ExpectNearVec(ball.transform().position(), {10 + kStep, 0, 0}, 1e-4f);
    ExpectNearVec(ball.velocity(), {1, 0, 0}, 1e-5f);
}

TEST_F(RigidbodyTest, BodyThatDetectsNoCollisionsFallsThroughTheFloor) {
    AddBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& ghost = AddBall("ghost", {0, 1, 0});
    ghost.SetDetectCollisions(false);
    // The second ball has the same start height and shows that the floor does hold what collides,
    // so the ghost's fall is due to its own setting.
    Rigidbody& solid = AddBall("solid", {3, 1, 0});
    Run(1.f);
    // A second of free fall takes the ghost from 1 to about -4, well past this limit.
    EXPECT_LT(ghost.transform().position().y, -2.f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.03f);
}

}  // namespace
