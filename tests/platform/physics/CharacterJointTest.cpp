#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "support/PhysicsFixture.h"

using namespace engine;

namespace {

constexpr float kJointStep = 0.02f;

// A shoulder and an arm hanging from it: the arm is a 1 m bar whose top is held at (0, 4.5, 0).
class CharacterJointTest : public test::PhysicsTest {
protected:
    CharacterJointTest() {
        BoxCollider& shoulderBox = AddBox("shoulder", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
        shoulder = &shoulderBox.gameObject().AddComponent<Rigidbody>();
        shoulder->SetIsKinematic(true);
        BoxCollider& armBox = AddBox("arm", {0, 4, 0}, {0.2f, 1, 0.2f});
        arm = &armBox.gameObject().AddComponent<Rigidbody>();
        joint = &arm->gameObject().AddComponent<CharacterJoint>();
        joint->SetConnectedBody(shoulder);
        joint->SetAnchor({0, 0.5f, 0});
        joint->SetAxis({0, 1, 0});
        joint->SetSwingAxis({1, 0, 0});
        joint->SetSwing1Limit(30);
        joint->SetSwing2Limit(30);
    }

    // How far the arm's top has come off the shoulder's hold.
    float Gap() const {
        const glm::vec3 held = shoulder->transform().position() + glm::vec3(0, -0.5f, 0);
        return glm::length(arm->transform().TransformPoint({0, 0.5f, 0}) - held);
    }
    // Degrees between the arm and the vertical.
    float Swing() const {
        const float c = glm::dot(arm->transform().up(), glm::vec3(0, 1, 0));
        return glm::degrees(std::acos(std::clamp(c, -1.f, 1.f)));
    }
    // Degrees of turn about the arm's own length (the twist part of its rotation).
    float Twist() const {
        const glm::quat q = arm->transform().rotation();
        return glm::degrees(2.f * std::atan2(q.y, q.w));
    }

    Rigidbody* shoulder = nullptr;
    Rigidbody* arm = nullptr;
    CharacterJoint* joint = nullptr;
};

TEST_F(CharacterJointTest, KeepsTheArmOnTheShoulderWithinTheSwingLimit) {
    arm->AddForce({6, 0, 3}, ForceMode::VelocityChange);
    float widest = 0, worstGap = 0;
    for (int i = 0; i < 150; ++i) {
        physics.FixedStep(kJointStep);
        widest = std::max(widest, Swing());
        worstGap = std::max(worstGap, Gap());
    }
    EXPECT_GT(widest, 25.f) << "the push should carry the arm to its limit";
    EXPECT_LT(widest, 35.f);
    EXPECT_LT(worstGap, 0.05f);

    // The shoulder is animated away: the arm comes along.
    shoulder->gameObject().AddComponent<test::Mover>().velocity = {2, 0, 0};
    Run(1.f);
    EXPECT_GT(shoulder->transform().position().x, 1.8f);
    EXPECT_LT(Gap(), 0.1f);
}

struct TwistCase {
    const char* name;
    float spin;  // radians per second about the arm's length
    float limit;
};

TEST_F(CharacterJointTest, TwistStaysBetweenItsLowAndHighLimits) {
    joint->SetLowTwistLimit(-10);
    joint->SetHighTwistLimit(40);
    const TwistCase cases[] = {{"turning one way", 2.f, 40.f}, {"turning the other", -2.f, -10.f}};
    for (const TwistCase& c : cases) {
        SCOPED_TRACE(c.name);
        arm->transform().SetPositionAndRotation({0, 4, 0}, glm::quat(1, 0, 0, 0));
        arm->SetVelocity({0, 0, 0});
        arm->SetAngularVelocity({0, c.spin, 0});
        // The limit stops the turn and pushes it back, so only the way out is measured.
        float furthest = 0;
        for (int i = 0; i < 40; ++i) {
            physics.FixedStep(kJointStep);
            furthest = c.spin > 0 ? std::max(furthest, Twist()) : std::min(furthest, Twist());
        }
        EXPECT_NEAR(furthest, c.limit, 3.f);
        EXPECT_LT(Swing(), 1.f) << "a pure twist does not swing";
    }
}

TEST_F(CharacterJointTest, OverloadedJointBreaksAndIsDestroyed) {
    joint->SetBreakForce(1.f);  // the arm's own weight is nearly ten
    Ref<CharacterJoint> ref(joint);
    Run(1.f);
    EXPECT_FALSE(ref);
    EXPECT_LT(arm->transform().position().y, 0.f);
}

// Debris held by a joint is let go by setting its break force to zero.
TEST_F(CharacterJointTest, ZeroBreakForceBreaksAtTheNextStepWithoutLoad) {
    arm->SetUseGravity(false);
    Run(0.2f);
    Ref<CharacterJoint> ref(joint);
    ASSERT_TRUE(ref);
    joint->SetBreakForce(0.f);
    Run(0.1f);
    EXPECT_FALSE(ref);
}

// A joint whose settings just changed still lets go of a body destroyed before the next step.
TEST_F(CharacterJointTest, BodyDestroyedAfterAChangeLeavesTheJointWaiting) {
    physics.FixedStep(kJointStep);
    joint->SetSwing1Limit(20);
    DestroyImmediate(*arm);  // the joint's own body
    for (int i = 0; i < 5; ++i) physics.FixedStep(kJointStep);
    EXPECT_TRUE(joint->IsAlive());
    EXPECT_FALSE(joint->broken());
}

TEST_F(CharacterJointTest, ConnectedBodyDestroyedAfterAChangeLeavesTheArmHangingFromNothing) {
    physics.FixedStep(kJointStep);
    joint->SetSwing1Limit(20);
    DestroyImmediate(shoulder->gameObject());
    for (int i = 0; i < 25; ++i) physics.FixedStep(kJointStep);
    EXPECT_LT(arm->transform().position().y, 3.f);
    EXPECT_TRUE(joint->IsAlive()) << "slack, not broken";
}

TEST_F(CharacterJointTest, JointWithoutConnectedBodyHoldsToTheWorld) {
    joint->SetConnectedBody(nullptr);
    arm->AddForce({3, 0, 0}, ForceMode::VelocityChange);
    float worstGap = 0;
    for (int i = 0; i < 100; ++i) {
        physics.FixedStep(kJointStep);
        worstGap = std::max(
            worstGap, glm::length(arm->transform().TransformPoint({0, 0.5f, 0}) - glm::vec3(0, 4.5f, 0)));
    }
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_LT(Swing(), 35.f);
}

class RagdollTest : public test::PhysicsTest {
protected:
    Rigidbody& Bone(const std::string& name, Transform* parent, const glm::vec3& local, float radius) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(parent, false);
        go.transform().SetLocalPosition(local);
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetRadius(radius);
        capsule.SetHeight(0.5f);
        auto& body = go.AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        body.SetDetectCollisions(false);
        return body;
    }
};

// Hips and a leg under a pawn: kinematic and touching nothing while animated, then made dynamic
// with a push, as a character's death does. The rebuilt bodies keep their joint.
TEST_F(RagdollTest, FollowsTheAnimationThenFallsLimpInOnePiece) {
    AddBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& pawn = GameObject::Create("pawn");
    pawn.transform().SetPosition({0, 2, 0});
    Rigidbody& hips = Bone("hips", &pawn.transform(), {0, 0, 0}, 0.15f);
    Rigidbody& leg = Bone("leg", &hips.transform(), {0, -0.5f, 0}, 0.1f);
    auto& knee = leg.gameObject().AddComponent<CharacterJoint>();
    knee.SetConnectedBody(&hips);
    knee.SetAnchor({0, 0.25f, 0});
    knee.SetAxis({0, 1, 0});
    knee.SetSwingAxis({1, 0, 0});
    auto gap = [&] {
        return glm::length(leg.transform().TransformPoint({0, 0.25f, 0}) -
                           hips.transform().TransformPoint({0, -0.25f, 0}));
    };

    pawn.AddComponent<test::Mover>().velocity = {1, 0, 0};
    Run(0.5f);
    EXPECT_GT(leg.transform().position().x, 0.4f) << "the bones follow the animated pawn";
    EXPECT_NEAR(leg.transform().position().y, 1.5f, 1e-5f);

    pawn.GetComponent<test::Mover>()->SetEnabled(false);
    for (Rigidbody* bone : {&hips, &leg}) {
        bone->SetIsKinematic(false);
        bone->SetDetectCollisions(true);
        bone->SetVelocity(bone->velocity() + glm::vec3(2, 1, 0));
    }
    float worstGap = 0;
    for (int i = 0; i < 150; ++i) {
        world.Step();
        worstGap = std::max(worstGap, gap());
    }
    EXPECT_LT(hips.transform().position().y, 0.4f) << "it fell to the floor";
    EXPECT_GT(hips.transform().position().y, 0.f) << "and did not go through it";
    EXPECT_GT(hips.transform().position().x, 1.f) << "thrown along the push";
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_LT(glm::length(leg.velocity()), 0.2f) << "at rest";
}

}  // namespace
