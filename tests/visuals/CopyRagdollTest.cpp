/*
 * Checks CopyRagdoll, which carries a ragdoll's colliders, bodies and joints from a template rig
 * to a pawn's rig by bone name. One table of limbs serves both sides: BuildRagdoll turns it into
 * components on the template, and the copy test reads the same rows back from the pawn. Copy drops
 * old parts, adds new ones and ties the joints to the pawn's own bodies, while the static CopyAll
 * is tested apart on single components. The last test runs the physics and lets a CopyPose carry
 * the falling pawn onto a skin.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/math/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/VisualsTestKit.h"
#include "support/World.h"
#include "visuals/CopyRagdoll.h"

using namespace engine;
using visualstest::ContentRig;
using visualstest::FindBone;

namespace {

struct Limb {
    const char* bone;
    const char* hangsFrom;  // the bone whose body the joint holds on to; null for the first body
    // A length of zero means no capsule: the bone gets a ball or, for Chest, a box sized in
    // BuildRagdoll. Chest's radius of 0 still counts in its joint limit, 30 + 0 * 100 = 30.
    float radius, length;
};
// A ragdoll for the shipped rig: a ball for the hips, a box for the chest, a ball for the head and
// capsules down the limbs.
const Limb kLimbs[] = {
    {"Hips", nullptr, 0.14f, 0.f},
    {"Chest", "Hips", 0.f, 0.f},
    {"Head", "Chest", 0.11f, 0.f},
    {"LeftUpperArm", "Chest", 0.05f, 0.26f},
    {"LeftLowerArm", "LeftUpperArm", 0.045f, 0.24f},
    {"RightUpperArm", "Chest", 0.05f, 0.26f},
    {"RightLowerArm", "RightUpperArm", 0.045f, 0.24f},
    {"LeftUpperLeg", "Hips", 0.07f, 0.4f},
    {"LeftLowerLeg", "LeftUpperLeg", 0.06f, 0.4f},
    {"RightUpperLeg", "Hips", 0.07f, 0.4f},
    {"RightLowerLeg", "RightUpperLeg", 0.06f, 0.4f},
};

// Works in two passes, colliders and bodies first and joints second, so that a joint finds the
// body it connects to whatever the order of the table. The rig must have a bone for each row,
// since the lookups are dereferenced directly.
void BuildRagdoll(Transform& rigRoot) {
    for (const Limb& limb : kLimbs) {
        GameObject& bone = FindBone(rigRoot, limb.bone)->gameObject();
        if (std::string(limb.bone) == "Chest") {
            auto& box = bone.AddComponent<BoxCollider>();
            box.SetCenter({0.f, 0.1f, 0.f});
            box.SetSize({0.34f, 0.26f, 0.2f});
        } else if (limb.length == 0.f) {
            auto& ball = bone.AddComponent<SphereCollider>();
            ball.SetRadius(limb.radius);
            ball.SetCenter({0.f, std::string(limb.bone) == "Head" ? 0.1f : 0.f, 0.f});
        } else {
            auto& capsule = bone.AddComponent<CapsuleCollider>();
            capsule.SetRadius(limb.radius);
            capsule.SetHeight(limb.length);
            // A capsule hangs down from its bone: with a length of 0.26 the centre lies at y =
            // -0.13, so the shape starts at the bone's origin and ends one length below it.
            capsule.SetCenter({0.f, -limb.length * 0.5f, 0.f});
        }
        bone.AddComponent<Rigidbody>().SetMass(limb.length > 0.f ? 2.f : 6.f);
    }
    for (const Limb& limb : kLimbs) {
        // Hips is the row without a parent, so it gets a body but no joint: eleven bodies, ten
        // joints.
        if (!limb.hangsFrom) continue;
        auto& joint = FindBone(rigRoot, limb.bone)->gameObject().AddComponent<CharacterJoint>();
        joint.SetConnectedBody(FindBone(rigRoot, limb.hangsFrom)->GetComponent<Rigidbody>());
        // The limit varies with the radius, for example 35 for an upper arm (0.05) and 41 for the
        // head (0.11), so a joint copied from a bone of another thickness shows up.
        joint.SetSwing1Limit(30.f + limb.radius * 100.f);
        joint.SetSwing2Limit(20.f);
        joint.SetLowTwistLimit(-15.f);
        joint.SetHighTwistLimit(25.f);
    }
}

// A ragdoll template rig kept apart from the level (inactive, so it never simulates), a pawn and a
// skin under one character, a floor, and physics stepping with the frames.
struct Ragdoll : ::testing::Test {
    test::World world;
    PhysicsWorld physics;
    GameObject& templateGo = GameObject::Create("RagdollTemplate");
    Transform& templateRig = ContentRig().Build(&templateGo.transform())->transform();
    GameObject& character = GameObject::Create("Character");
    GameObject& pawn = Child("Pawn");
    Transform& pawnRig = ContentRig().Build(&pawn.transform())->transform();
    CopyRagdoll& tool = pawn.AddComponent<CopyRagdoll>();

    Ragdoll() {
        world.engine.AddSystem(&physics);
        templateGo.SetActive(false);
        BuildRagdoll(templateRig);
        GameObject& floor = GameObject::Create("Floor");
        floor.transform().SetPosition({0.f, -0.5f, 0.f});
        // The box is one unit high and centred at -0.5, so its top lies at y = 0.
        floor.AddComponent<BoxCollider>().SetSize({20.f, 1.f, 20.f});
        tool.copyFrom.Reset(&templateRig);
        tool.copyTo.Reset(&pawnRig);
    }
    // physics is declared after world and so is destroyed before it. Taking it out of the engine
    // here keeps the engine from holding a pointer to a dead system.
    ~Ragdoll() override { world.engine.RemoveSystem(&physics); }
    GameObject& Child(const char* name) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&character.transform(), false);
        return go;
    }
    // Looks on the pawn's rig, not the template's. The bone must exist under that name, as the
    // lookup is dereferenced. Asking for a base type such as Collider finds a part of whatever
    // shape.
    template <class T>
    T* On(const char* bone) {
        return FindBone(pawnRig, bone)->GetComponent<T>();
    }
};

TEST_F(Ragdoll, CopyGivesTheRigTheTemplatesPartsByBoneName) {
    // Left-overs of an older ragdoll go, whatever they were.
    FindBone(pawnRig, "Neck")->gameObject().AddComponent<SphereCollider>();
    FindBone(pawnRig, "Spine")->gameObject().AddComponent<Rigidbody>();
    tool.Copy();
    EXPECT_EQ(On<Collider>("Neck"), nullptr);
    EXPECT_EQ(On<Rigidbody>("Spine"), nullptr);

    for (const Limb& limb : kLimbs) {
        SCOPED_TRACE(limb.bone);
        Rigidbody* body = On<Rigidbody>(limb.bone);
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->mass(), FindBone(templateRig, limb.bone)->GetComponent<Rigidbody>()->mass());
        EXPECT_EQ(pawn.GetComponentsInChildren<Rigidbody>().size(), std::size(kLimbs));
        if (limb.length > 0.f) {
            auto* capsule = On<CapsuleCollider>(limb.bone);
            ASSERT_NE(capsule, nullptr);
            EXPECT_FLOAT_EQ(capsule->radius(), limb.radius);
            EXPECT_FLOAT_EQ(capsule->height(), limb.length);
            EXPECT_FLOAT_EQ(capsule->center().y, -limb.length * 0.5f);
            EXPECT_EQ(capsule->direction(), 1);
        }
        if (!limb.hangsFrom) {
            EXPECT_EQ(On<CharacterJoint>(limb.bone), nullptr);
            continue;
        }
        auto* joint = On<CharacterJoint>(limb.bone);
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->connectedBody(), On<Rigidbody>(limb.hangsFrom))
            << "the pawn's own body, not the template's";
        EXPECT_FLOAT_EQ(joint->swing1Limit(), 30.f + limb.radius * 100.f);
        EXPECT_FLOAT_EQ(joint->swing2Limit(), 20.f);
        EXPECT_FLOAT_EQ(joint->lowTwistLimit(), -15.f);
        EXPECT_FLOAT_EQ(joint->highTwistLimit(), 25.f);
    }
    EXPECT_NEAR(On<BoxCollider>("Chest")->size().x, 0.34f, 1e-6f);
    EXPECT_NEAR(On<SphereCollider>("Head")->center().y, 0.1f, 1e-6f);

    // Copying again replaces rather than adds.
    tool.Copy();
    EXPECT_EQ(pawn.GetComponentsInChildren<Rigidbody>().size(), std::size(kLimbs));
    EXPECT_EQ(pawn.GetComponentsInChildren<CharacterJoint>().size(), std::size(kLimbs) - 1);
    // No frame is stepped in this test, so the components have to be gone as soon as the call
    // returns.
    tool.ClearComponents();
    EXPECT_TRUE(pawn.GetComponentsInChildren<Collider>().empty());
    EXPECT_TRUE(pawn.GetComponentsInChildren<Rigidbody>().empty());
    EXPECT_TRUE(pawn.GetComponentsInChildren<CharacterJoint>().empty());
}

TEST_F(Ragdoll, AJointWhoseBodyTheRigLacksHangsFree) {
    // Renaming breaks the match by name. Head and LeftUpperArm still get their joints but find no
    // body to hold on to, while LeftLowerArm hangs from LeftUpperArm and stays connected.
    FindBone(pawnRig, "Chest")->gameObject().SetName("Torso");
    tool.Copy();
    ASSERT_NE(On<CharacterJoint>("Head"), nullptr);
    EXPECT_EQ(On<CharacterJoint>("Head")->connectedBody(), nullptr);
    EXPECT_EQ(On<CharacterJoint>("LeftUpperArm")->connectedBody(), nullptr);
    EXPECT_EQ(On<CharacterJoint>("LeftLowerArm")->connectedBody(), On<Rigidbody>("LeftUpperArm"));
}

TEST_F(Ragdoll, CopyAllCarriesEverySetting) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    auto& fromBody = a.AddComponent<Rigidbody>();
    fromBody.SetMass(3.5f);
    fromBody.SetIsKinematic(true);
    fromBody.SetUseGravity(false);
    fromBody.SetDrag(0.4f);
    fromBody.SetAngularDrag(0.9f);
    fromBody.SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto& toBody = b.AddComponent<Rigidbody>();
    CopyRagdoll::CopyAll(fromBody, toBody);
    EXPECT_FLOAT_EQ(toBody.mass(), 3.5f);
    EXPECT_TRUE(toBody.isKinematic());
    EXPECT_FALSE(toBody.useGravity());
    EXPECT_FLOAT_EQ(toBody.drag(), 0.4f);
    EXPECT_FLOAT_EQ(toBody.angularDrag(), 0.9f);
    EXPECT_EQ(toBody.constraints(), static_cast<unsigned>(RigidbodyConstraints::FreezeRotation));

    auto& fromCapsule = a.AddComponent<CapsuleCollider>();
    fromCapsule.SetIsTrigger(true);
    fromCapsule.SetCenter({0.f, 0.2f, 0.1f});
    fromCapsule.SetRadius(0.3f);
    fromCapsule.SetHeight(1.4f);
    fromCapsule.SetDirection(2);
    auto& toCapsule = b.AddComponent<CapsuleCollider>();
    CopyRagdoll::CopyAll(fromCapsule, toCapsule);
    EXPECT_TRUE(toCapsule.isTrigger());
    EXPECT_FLOAT_EQ(toCapsule.center().z, 0.1f);
    EXPECT_FLOAT_EQ(toCapsule.radius(), 0.3f);
    EXPECT_FLOAT_EQ(toCapsule.height(), 1.4f);
    EXPECT_EQ(toCapsule.direction(), 2);

    GameObject& c = GameObject::Create("C");
    auto& anchorBody = c.AddComponent<Rigidbody>();
    auto& fromJoint = a.AddComponent<CharacterJoint>();
    // The connected body sits on a third object, so the check below shows that CopyAll passes the
    // reference on as it is. Finding the matching body on the other rig is left to Copy.
    fromJoint.SetConnectedBody(&anchorBody);
    fromJoint.SetAnchor({0.f, 0.3f, 0.f});
    fromJoint.SetAxis({0.f, 1.f, 0.f});
    fromJoint.SetSwingAxis({0.f, 0.f, 1.f});
    fromJoint.SetSwing1Limit(12.f);
    fromJoint.SetHighTwistLimit(44.f);
    fromJoint.SetBreakForce(500.f);
    auto& toJoint = b.AddComponent<CharacterJoint>();
    CopyRagdoll::CopyAll(fromJoint, toJoint);
    EXPECT_EQ(toJoint.connectedBody(), &anchorBody);
    EXPECT_FLOAT_EQ(toJoint.anchor().y, 0.3f);
    EXPECT_FLOAT_EQ(toJoint.swingAxis().z, 1.f);
    EXPECT_FLOAT_EQ(toJoint.swing1Limit(), 12.f);
    EXPECT_FLOAT_EQ(toJoint.highTwistLimit(), 44.f);
    EXPECT_FLOAT_EQ(toJoint.breakForce(), 500.f);
}

TEST_F(Ragdoll, SkinFollowsAFallingRagdoll) {
    tool.Copy();
    GameObject& skin = Child("Skin");
    Transform& skinRig = ContentRig().Build(&skin.transform())->transform();
    auto& pose = skin.AddComponent<CopyPose>();
    pose.copyTo.Reset(&skinRig);
    pose.Initiate(&pawnRig, false, nullptr);
    pose.SetEnabled(true);
    // The bodies all start with the same velocity, so the push moves the ragdoll as a whole and
    // does not pull at its joints.
    for (Rigidbody* body : pawn.GetComponentsInChildren<Rigidbody>()) body->SetVelocity({1.5f, 1.f, 0.4f});

    const float startHips = FindBone(pawnRig, "Hips")->position().y;
    float worst = 0.f;
    for (int frame = 0; frame < 120; ++frame) {
        // Physics and the pose copy both run within this step, so comparing right after it would
        // expose a skin that lags one frame behind.
        world.Step();
        for (const RigBone& bone : ContentRig().bones()) {
            Transform& from = *FindBone(pawnRig, bone.name);
            Transform& to = *FindBone(skinRig, bone.name);
            worst = std::max(worst, glm::length(from.position() - to.position()));
            // Folds the angle into the same figure as the distance: at 0.01 per degree, the final
            // limit of 1e-3 allows 0.001 units or 0.1 degrees.
            worst = std::max(worst, Rotation::Angle(from.rotation(), to.rotation()) * 0.01f);
        }
    }
    EXPECT_LT(FindBone(pawnRig, "Hips")->position().y, startHips - 0.5f) << "the ragdoll fell";
    EXPECT_GT(FindBone(pawnRig, "Hips")->position().x, 0.3f) << "along its push";
    EXPECT_LT(worst, 1e-3f) << "the skin stays on the ragdoll, bone for bone, every frame";
}

}  // namespace
