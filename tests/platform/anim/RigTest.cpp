/*
 * Checks that a rig takes bones just in an order that forms a single tree, and that building it
 * creates matching objects under a parent. Bones name their parent by text, while the stored bone
 * keeps the parent's index, so a parent must be added before its children.
 */
#include <gtest/gtest.h>

#include "platform/anim/Rig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "support/World.h"

using namespace engine;

namespace {

TEST(Rig, RefusesBonesThatWouldBreakTheHierarchy) {
    Rig rig;
    EXPECT_FALSE(rig.AddBone("Hips", "Root", glm::vec3(0.f), Rotation::Identity()));  // no such parent yet
    EXPECT_TRUE(rig.AddBone("Root", "", glm::vec3(0.f), Rotation::Identity()));
    EXPECT_FALSE(rig.AddBone("Other", "", glm::vec3(0.f), Rotation::Identity()));  // a second root
    EXPECT_TRUE(rig.AddBone("Hips", "Root", glm::vec3(0.f, 1.f, 0.f), Rotation::Identity()));
    EXPECT_FALSE(rig.AddBone("Hips", "Root", glm::vec3(0.f), Rotation::Identity()));  // taken
    EXPECT_FALSE(rig.AddBone("", "Root", glm::vec3(0.f), Rotation::Identity()));
    // Refused bones leave nothing behind, so Root is 0 and Hips is 1.
    EXPECT_EQ(rig.boneCount(), 2);
    EXPECT_EQ(rig.bones()[1].parent, 0);
}

TEST(Rig, BuildsItsBonesAtTheBindPoseUnderTheGivenParent) {
    test::World world;
    Rig rig;
    rig.AddBone("Root", "", glm::vec3(0.f), Rotation::Identity());
    rig.AddBone("Hips", "Root", glm::vec3(0.f, 1.f, 0.f), Rotation::Euler(0, 90, 0));
    rig.AddBone("Leg", "Hips", glm::vec3(0.f, 0.f, 0.5f), Rotation::Identity());
    GameObject& pawn = GameObject::Create("Pawn");
    pawn.transform().SetPosition(glm::vec3(10.f, 0.f, 0.f));
    GameObject* root = rig.Build(&pawn.transform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().parent(), &pawn.transform());
    Transform* leg = pawn.transform().Find("Root/Hips/Leg");
    ASSERT_NE(leg, nullptr);
    // The hips turn the leg's forward offset onto +x.
    const glm::vec3 at = leg->position();
    // The pawn stands at 10 and the leg's 0.5 along z becomes 0.5 along x through the hips' 90
    // degree turn.
    EXPECT_NEAR(at.x, 10.5f, 1e-5f);
    EXPECT_NEAR(at.y, 1.f, 1e-5f);
    EXPECT_NEAR(at.z, 0.f, 1e-5f);
    // A rig without bones has no root to return, so callers must be ready for null.
    EXPECT_EQ(Rig().Build(&pawn.transform()), nullptr);
}

}  // namespace
