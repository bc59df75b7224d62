/*
 * Checks that CopyPose makes a skin rig repeat the pose of a pawn rig bone by bone. The PoseCopy
 * fixture builds both rigs from one content rig, so bones are compared by name. A test first sets
 * options and bind offsets, then calls Initiate and SetEnabled (often through Start), poses the
 * pawn, steps the world and compares, since the copy shows up after a frame has run. Some tests
 * let an Animator pose the pawn and move the ActivityFocus to see when the copier rests; others
 * cover rotation-only copying, a separate root motion source and names that do not match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"
#include "platform/math/Rotation.h"
#include "support/VisualsTestKit.h"
#include "support/World.h"

using namespace engine;
using visualstest::Bone;
using visualstest::ContentRig;
using visualstest::FindBone;

namespace {

// The line expected when the copier keeps the names Root and Hips but the skin lacks one of those
// bones.
constexpr const char* kError = "Root Name : <Root> or Hips Name : <Hips> is wrong";

// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product. For unit quaternions that value is the cosine of half the angle between them, so a
// tolerance of 1e-5 lets through a difference of about half a degree.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b, const std::string& what) {
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.f, 1e-5f) << what;
}
// Compares by distance, so eps bounds the combined error of the three axes and not each axis
// alone.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what, float eps = 1e-4f) {
    EXPECT_NEAR(glm::length(a - b), 0.f, eps) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                              << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// As on a character: a pawn rig and a skin rig, both built from the shipped rig, under one
// character node, with a copier on the skin.
struct PoseCopy : ::testing::Test {
    // Stays first: members are initialised in the order they are declared, so the world exists
    // before the objects below are created. The same order lets Child use character, and the rigs
    // use pawn and skin.
    test::World world;
    GameObject& character = GameObject::Create("Character");
    GameObject& pawn = Child("Pawn");
    GameObject& skin = Child("Skin");
    Transform& pawnRoot = ContentRig().Build(&pawn.transform())->transform();
    Transform& skinRoot = ContentRig().Build(&skin.transform())->transform();
    CopyPose& pose = skin.AddComponent<CopyPose>();

    PoseCopy() {
        // Moved and turned away from the origin so that local and world values differ; a copy that
        // mixed up the two spaces would fail the comparisons.
        character.transform().SetPosition(glm::vec3(3.f, 0.5f, 10.f));
        character.transform().SetRotation(Rotation::Euler(0.f, 30.f, 0.f));
        // Must be set before Initiate, which matches the bones of this hierarchy with those of the
        // source.
        pose.copyTo.Reset(&skinRoot);
    }
    // Runs from member initialisers, before the constructor body, so it may touch nothing declared
    // after character.
    GameObject& Child(const char* name) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&character.transform(), false);
        return go;
    }
    // P looks in the pawn and S in the skin. Both search from their own rig root because the two
    // rigs use the same bone names. The name must exist there, as the result is dereferenced at
    // once.
    Transform& P(const char* bone) { return *FindBone(pawnRoot, bone); }
    Transform& S(const char* bone) { return *FindBone(skinRoot, bone); }
    // Starts the copier without a root motion source. Tests that need rotationOnly, other bind
    // offsets or extra bones set them up before this call.
    void Start() {
        pose.Initiate(&pawnRoot, false, nullptr);
        pose.SetEnabled(true);
    }
    // A pose far from the bind pose on every bone.
    void Strike() {
        int i = 0;
        for (const RigBone& b : ContentRig().bones()) {
            Transform& t = P(b.name.c_str());
            // The angles depend on the bone's index, so a mix-up between two bones would show.
            // Bone 2, for example, gets (12, -14, 6).
            t.SetLocalRotation(Rotation::Euler(10.f + i, -7.f * i, 3.f * i));
            // Offsets are stretched by a tenth and shifted by the index, so bone lengths differ
            // from the skin's own. Root is left out because it gets a fixed position after the
            // loop.
            if (b.name != "Root")
                t.SetLocalPosition(t.localPosition() * 1.1f + glm::vec3(0.01f * i, 0.f, 0.f));
            ++i;
        }
        P("Root").SetLocalPosition(glm::vec3(0.2f, 0.f, 1.5f));
    }
};

TEST_F(PoseCopy, SkinFollowsThePawnBoneByBoneAfterTheFrame) {
    Start();
    EXPECT_EQ(pose.copyFromTransforms.size(), ContentRig().bones().size() - 2)
        << "every bone but root and hips";
    Strike();
    world.Step();
    for (const RigBone& b : ContentRig().bones()) {
        const char* name = b.name.c_str();
        ExpectSameRotation(S(name).localRotation(), P(name).localRotation(), b.name);
        // Root and Hips are held to local positions, the others to world positions. A world
        // position depends on the whole chain of parents, so it also catches an error further up
        // the rig.
        if (b.name == "Root" || b.name == "Hips")
            ExpectNear(S(name).localPosition(), P(name).localPosition(), b.name);
        else
            ExpectNear(S(name).position(), P(name).position(), b.name);
    }

    // It keeps following, frame after frame, and stops while disabled.
    P("LeftLowerArm").SetLocalRotation(Rotation::Euler(-80.f, 0.f, 0.f));
    world.Step();
    ExpectSameRotation(S("LeftLowerArm").localRotation(), Rotation::Euler(-80.f, 0.f, 0.f), "next frame");
    pose.SetEnabled(false);
    // The pawn moves on while the copier is off. The skin must keep its last copied pose, -80
    // degrees, and neither follow to 30 nor fall back to the bind pose.
    P("LeftLowerArm").SetLocalRotation(Rotation::Euler(30.f, 0.f, 0.f));
    world.Step();
    ExpectSameRotation(S("LeftLowerArm").localRotation(), Rotation::Euler(-80.f, 0.f, 0.f), "disabled");
}

// The arm swings through the whole clip, so a copier that ran before the animator would trail it
// by a frame. Equal rotations after the step show that it runs later in the same frame.
TEST_F(PoseCopy, CopiesWhatTheAnimatorWroteThisFrame) {
    AnimationSystem animation(world.engine);
    auto clip = std::make_shared<AnimationClip>("Swing", 1.f, true);
    BoneCurve& arm = clip->AddCurve("LeftUpperArm");
    arm.AddRotationKey(0.f, Rotation::Euler(0.f, 0.f, 0.f));
    arm.AddRotationKey(1.f, Rotation::Euler(-90.f, 0.f, 0.f));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState("Swing", clip);
    pawn.AddComponent<Animator>().SetController(controller);
    Start();
    world.Step(20);
    ExpectSameRotation(S("LeftUpperArm").localRotation(), P("LeftUpperArm").localRotation(), "same frame");
    // Two arms that never moved would pass the comparison above, so the swing itself is checked
    // too.
    EXPECT_GT(Rotation::Angle(S("LeftUpperArm").localRotation(), glm::quat(1, 0, 0, 0)), 10.f)
        << "the arm moved";
}

TEST_F(PoseCopy, RestsWhileItsAnimatorSleepsAndFollowsInTheFrameItWakes) {
    AnimationSystem animation(world.engine);
    auto clip = std::make_shared<AnimationClip>("Swing", 1.f, true);
    BoneCurve& arm = clip->AddCurve("LeftUpperArm");
    arm.AddRotationKey(0.f, Rotation::Euler(0.f, 0.f, 0.f));
    arm.AddRotationKey(1.f, Rotation::Euler(-90.f, 0.f, 0.f));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState("Swing", clip);
    Animator& animator = pawn.AddComponent<Animator>();
    animator.SetController(controller);
    Start();
    ActivityFocus& focus = world.engine.State<ActivityFocus>();
    // With a radius of 10, a focus on the character keeps it awake and one 100 units away puts it
    // to sleep.
    focus.SetSleepRadius(10.f);
    focus.SetPosition(character.transform().position());
    world.Step(5);

    focus.SetPosition(character.transform().position() + glm::vec3(100.f, 0.f, 0.f));
    world.Step();
    ASSERT_TRUE(animator.asleep());
    // Taken after the animator has fallen asleep, so it is the pose the skin must hold until
    // waking.
    const glm::quat rested = S("LeftUpperArm").localRotation();
    // Nothing but the sleeping animator poses the pawn; a hand that does is not followed.
    P("LeftUpperArm").SetLocalRotation(Rotation::Euler(0.f, 0.f, 45.f));
    world.Step(3);
    ExpectSameRotation(S("LeftUpperArm").localRotation(), rested, "asleep");

    focus.SetPosition(character.transform().position());
    world.Step();
    ASSERT_FALSE(animator.asleep());
    ExpectSameRotation(S("LeftUpperArm").localRotation(), P("LeftUpperArm").localRotation(), "woken");
    // One step to fall asleep and three asleep make the four missed frames. The skin must land on
    // the clip's present pose, not resume from the rested one.
    EXPECT_GT(Rotation::Angle(S("LeftUpperArm").localRotation(), rested), 5.f) << "caught up 4 frames";
}

// Far from the focus the copy rests only where copying would change nothing: its animator sleeps
// there too. A pawn posed by anything else (a ragdoll) is followed far away as near.
TEST(PoseCopyRest, RestsFarAwayOnlyWhileCopyingWouldChangeNothing) {
    // The character of the fixture, made afresh for each case.
    struct Character final : PoseCopy {
        // TestBody is pure virtual in the gtest base class, so an empty body is needed to create
        // the fixture as a plain object. gtest does not call SetUp here, which is fine because
        // PoseCopy does its work in initialisers and its constructor.
        void TestBody() override {}
    };
    for (const bool animated : {true, false}) {
        Character f;
        AnimationSystem animation(f.world.engine);
        Animator* animator = nullptr;
        if (animated) {
            auto clip = std::make_shared<AnimationClip>("Hold", 1.f, true);
            // A single key holds the head still, so a resting copy misses no movement.
            clip->AddCurve("Head").AddRotationKey(0.f, Rotation::Euler(0.f, 0.f, 0.f));
            auto controller = std::make_shared<AnimatorController>();
            controller->AddLayer("Base").AddState("Hold", clip);
            animator = &f.pawn.AddComponent<Animator>();
            animator->SetController(controller);
        }
        f.Start();
        ActivityFocus& focus = f.world.engine.State<ActivityFocus>();
        focus.SetSleepRadius(10.f);
        const glm::vec3 home = f.character.transform().position();
        focus.SetPosition(home);
        f.world.Step(3);
        EXPECT_FALSE(f.pose.resting()) << animated << ": near";

        // The focus walks away, a metre a frame, as a hero runs on.
        for (int i = 1; i <= 40; ++i) {
            focus.SetPosition(home + glm::vec3(static_cast<float>(i), 0.f, 0.f));
            f.world.Step();
        }
        // The expected value is the case itself: with an animator the copier rests, without one it
        // goes on copying.
        EXPECT_EQ(f.pose.resting(), animated) << animated << ": far";
        if (!animated) {
            f.P("LeftUpperArm").SetLocalRotation(Rotation::Euler(0.f, 0.f, 45.f));
            f.world.Step();
            ExpectSameRotation(f.S("LeftUpperArm").localRotation(), Rotation::Euler(0.f, 0.f, 45.f),
                               "followed far away");
        }

        // Back near, it works again from the frame the focus arrives.
        focus.SetPosition(home);
        f.world.Step();
        EXPECT_FALSE(f.pose.resting()) << animated << ": near again";
    }
}

TEST_F(PoseCopy, RotationOnlyKeepsTheSkinsProportionsAndScalesTheHipsOffset) {
    // Source hips at (0, 1, 0), target at (0, 0.5, 0): a body half as tall in the legs.
    P("Hips").SetLocalPosition(glm::vec3(0.f, 1.f, 0.f));
    S("Hips").SetLocalPosition(glm::vec3(0.f, 0.5f, 0.f));
    // Makes the skin's forearm offset 1.3 times the shipped one, so a copied pawn position would
    // be noticed.
    const glm::vec3 skinArm = S("LeftLowerArm").localPosition() * 1.3f;
    S("LeftLowerArm").SetLocalPosition(skinArm);
    pose.rotationOnly = true;
    Start();
    // The scale is the target hips offset over the source one, 0.5 / 1, and is ready as soon as
    // Start returns.
    EXPECT_FLOAT_EQ(pose.hipsScale, 0.5f);

    // The scale applies to all three axes and stays as measured at the start. With bob at 0.9,
    // hips at (0.2, 0.9, -0.4) become (0.1, 0.45, -0.2).
    for (float bob : {0.9f, 1.1f, 1.f}) {
        P("Hips").SetLocalPosition(glm::vec3(0.2f, bob, -0.4f));
        P("LeftLowerArm").SetLocalRotation(Rotation::Euler(-bob * 50.f, 0.f, 0.f));
        world.Step();
        ExpectNear(S("Hips").localPosition(), glm::vec3(0.1f, bob * 0.5f, -0.2f), "hips at half the offset");
        ExpectSameRotation(S("LeftLowerArm").localRotation(), P("LeftLowerArm").localRotation(),
                           "rotation copied");
        ExpectNear(S("LeftLowerArm").localPosition(), skinArm, "own bone length kept");
    }
}

// A source offset of zero length would make the ratio a division by zero, so the scale falls back
// to 1 and later hips positions pass through unscaled.
TEST_F(PoseCopy, HipsOnTheirParentsOriginGiveAScaleOfOne) {
    P("Hips").SetLocalPosition(glm::vec3(0.f));
    pose.rotationOnly = true;
    Start();
    EXPECT_FLOAT_EQ(pose.hipsScale, 1.f);
    P("Hips").SetLocalPosition(glm::vec3(0.f, 0.8f, 0.f));
    world.Step();
    ExpectNear(S("Hips").localPosition(), glm::vec3(0.f, 0.8f, 0.f), "finite hips");
}

TEST_F(PoseCopy, RootMotionSourceDrivesTheSkinsRoot) {
    GameObject& motion = GameObject::Create("Motion");
    pose.Initiate(&pawnRoot, true, &motion.transform());
    pose.SetEnabled(true);
    motion.transform().SetLocalPosition(glm::vec3(0.f, 0.f, 4.f));
    motion.transform().SetLocalRotation(Rotation::Euler(0.f, 90.f, 0.f));
    world.Step();
    ExpectNear(S("Root").localPosition(), glm::vec3(0.f, 0.f, 4.f), "root from the motion source");
    ExpectSameRotation(S("Root").localRotation(), Rotation::Euler(0.f, 90.f, 0.f), "root rotation");
    // With the pawn's root still at zero, the skin's 4 units along z can have come only from the
    // motion object.
    ExpectNear(P("Root").localPosition(), glm::vec3(0.f), "the pawn's root stayed");
}

TEST_F(PoseCopy, FirstBoneOfARepeatedNameIsTheOneMatched) {
    // A second "LeftHand" deeper in the pawn (a prop socket, say) must not steal the match.
    Transform& decoy = Bone("LeftHand", &P("RightHand"), glm::vec3(0.f, -0.1f, 0.f));
    // The decoy is already in place when Initiate matches the names. The differing angles, 40 and
    // -70, tell which hand was followed.
    Start();
    P("LeftHand").SetLocalRotation(Rotation::Euler(0.f, 0.f, 40.f));
    decoy.SetLocalRotation(Rotation::Euler(0.f, 0.f, -70.f));
    world.Step();
    ExpectSameRotation(S("LeftHand").localRotation(), Rotation::Euler(0.f, 0.f, 40.f),
                       "first in hierarchy order");
}

TEST_F(PoseCopy, WrongRootOrHipsNameLogsOnceAndCopiesNothing) {
    struct Case {
        const char* root;
        const char* hips;
        // Null leaves the skin's bones as they are. The first two cases ask for a name neither rig
        // has; the last two ask for one that the pawn has and the skin has lost.
        const char* renameInSkin;  // a bone the skin lacks under that name
        std::string line;
    };
    const Case cases[] = {
        {"Base", "Hips", nullptr, "Root Name : <Base> or Hips Name : <Hips> is wrong"},
        {"Root", "Pelvis", nullptr, "Root Name : <Root> or Hips Name : <Pelvis> is wrong"},
        {"Root", "Hips", "Hips", kError},
        {"Root", "Hips", "Root", kError},
    };
    for (const Case& c : cases) {
        // A new world for each case brings its own log, so a count of one belongs to this case
        // alone.
        test::World w;
        GameObject& pawnGo = GameObject::Create("Pawn");
        GameObject& skinGo = GameObject::Create("Skin");
        Transform& from = ContentRig().Build(&pawnGo.transform())->transform();
        Transform& to = ContentRig().Build(&skinGo.transform())->transform();
        if (c.renameInSkin) FindBone(to, c.renameInSkin)->gameObject().SetName("Renamed");
        auto& copier = skinGo.AddComponent<CopyPose>();
        copier.copyTo.Reset(&to);
        copier.rootName = c.root;
        copier.hipsName = c.hips;
        copier.Initiate(&from, false, nullptr);
        copier.SetEnabled(true);
        EXPECT_EQ(w.log.Count(c.line), 1) << c.line;
        EXPECT_TRUE(copier.copyFromTransforms.empty());

        // Head and Spine rest at the identity rotation in the skin, so turning them in the pawn
        // would reveal any copying.
        FindBone(from, "Head")->SetLocalRotation(Rotation::Euler(0.f, 45.f, 0.f));
        FindBone(from, "Spine")->SetLocalRotation(Rotation::Euler(20.f, 0.f, 0.f));
        w.Step(3);
        ExpectSameRotation(FindBone(to, "Head")->localRotation(), glm::quat(1, 0, 0, 0), "nothing copied");
        ExpectSameRotation(FindBone(to, "Spine")->localRotation(), glm::quat(1, 0, 0, 0), "nothing copied");
        EXPECT_EQ(w.log.Count(c.line), 1) << "logged at initiation only";
    }
}

TEST_F(PoseCopy, BonesOfOnlyOneRigAreIgnored) {
    Bone("Tail", &P("Hips"), glm::vec3(0.f, 0.f, -0.2f));
    Bone("Antenna", &S("Head"), glm::vec3(0.f, 0.3f, 0.f));
    Start();
    // Neither extra bone adds a pair: the count is the same as for two equal rigs.
    EXPECT_EQ(pose.copyFromTransforms.size(), ContentRig().bones().size() - 2);
    for (const auto& bone : pose.copyToTransforms) EXPECT_NE(bone->gameObject().name(), "Antenna");
    EXPECT_FALSE(world.log.Contains("is wrong"));
}

}  // namespace
