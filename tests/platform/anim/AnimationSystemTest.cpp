/*
 * Steps whole frames of a test world to check when the animation system runs within a frame, which
 * animators it advances and what happens when a system or an animator goes away. A ramp clip
 * serves as the clock: the Hips x equals the seconds played, so a position check is a check of
 * playback time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimTestKit.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

using namespace engine;
using animtest::Body;
using animtest::kStep;
using animtest::MakeEvent;
using animtest::RampClip;

namespace {

// The clip lasts 100 seconds, far longer than these tests run, so x never wraps. A negative event
// time means no event, while 0 would place one at the start.
std::shared_ptr<AnimatorController> RampController(float eventTime = -1.f) {
    auto clip = RampClip("Ramp", 100.f, true);
    if (eventTime >= 0.f) clip->AddEvent(MakeEvent(eventTime, "Mark"));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState("Ramp", clip);
    return controller;
}

// Notes what it sees of the Hips in Update and LateUpdate, and when the animation event came.
class Watcher : public Component {
public:
    // Both pointers must be set before the first frame is stepped, as the callbacks use them
    // unchecked.
    Transform* hips = nullptr;
    std::vector<std::string>* journal = nullptr;
    void Update() override { journal->push_back("Update " + std::to_string(hips->localPosition().x)); }
    void LateUpdate() override {
        journal->push_back("LateUpdate " + std::to_string(hips->localPosition().x));
    }
    void OnMark(const AnimationEvent&) { journal->push_back("Mark"); }
};

TEST(AnimationSystem, AnimatesAfterUpdateAndBeforeLateUpdate) {
    Body b;
    // Two steps of 1/16 s reach the event exactly at the end of the second frame, which must
    // already count as passed.
    b.animator.SetController(RampController(2 * kStep));
    std::vector<std::string> journal;
    auto& watcher = b.body.AddComponent<Watcher>();
    watcher.hips = &b.hips;
    watcher.journal = &journal;
    b.animator.Events("Mark").Add(&watcher, &Watcher::OnMark);
    b.Step(2);
    // In each frame Update still sees the pose of the frame before and LateUpdate the new one. The
    // event falls between them in the second frame: 0.0625, Mark, 0.125.
    const std::vector<std::string> expected = {"Update 0.000000", "LateUpdate 0.062500", "Update 0.062500",
                                               "Mark", "LateUpdate 0.125000"};
    EXPECT_EQ(journal, expected);
}

TEST(AnimationSystem, AdvancesOnlyEnabledAnimatorsOfActiveObjectsAndResumesWhereTheyStopped) {
    Body b;
    b.animator.SetController(RampController());
    b.Step(2);
    b.animator.SetEnabled(false);
    b.Step(3);
    EXPECT_FLOAT_EQ(b.HipsX(), 2 * kStep);
    // A disabled animator leaves the system's list; it is not kept there and skipped.
    EXPECT_EQ(b.system.animatorCount(), 0u);
    b.animator.SetEnabled(true);
    b.body.SetActive(false);
    b.Step(3);
    EXPECT_FLOAT_EQ(b.HipsX(), 2 * kStep);
    b.body.SetActive(true);
    b.Step();
    // Nine frames have passed but only three were animated, so x is 3/16. Time spent disabled or
    // inactive is not caught up.
    EXPECT_FLOAT_EQ(b.HipsX(), 3 * kStep);
}

TEST(AnimationSystem, FollowsTheScaledFrameTime) {
    Body b;
    b.animator.SetController(RampController());
    Time::SetTimeScale(0.5f);
    // Two steps at half speed add up to one full step.
    b.Step(2);
    EXPECT_FLOAT_EQ(b.HipsX(), kStep);
    Time::SetTimeScale(0.f);  // a paused game holds its characters still
    b.Step(4);
    EXPECT_FLOAT_EQ(b.HipsX(), kStep);
}

TEST(AnimationSystem, ASystemMadeLaterFindsTheAnimatorsAlreadyEnabled) {
    test::World world;
    GameObject& body = GameObject::Create("Body");
    // Borrows only the static helper. A whole Body would bring its own system, and this test needs
    // a time without one.
    Transform& hips = Body::MakeBone("Hips", body.transform(), glm::vec3(0.f, 1.f, 0.f));
    auto& animator = body.AddComponent<Animator>();
    animator.SetController(RampController());
    world.Step(2);  // nobody animates yet
    EXPECT_FLOAT_EQ(hips.localPosition().x, 0.f);
    {
        AnimationSystem system(world.engine);
        EXPECT_TRUE(AnimationSystem::HasCurrent());
        EXPECT_EQ(system.animatorCount(), 1u);
        world.Step(1, kStep);
        // The two earlier frames are not made up for: playback begins with the system's first
        // frame.
        EXPECT_FLOAT_EQ(hips.localPosition().x, kStep);
    }
    // Gone with its system: the frame no longer animates, and disabling touches nothing freed.
    EXPECT_FALSE(AnimationSystem::HasCurrent());
    // The pose stays where the last animated frame left it.
    world.Step(1, kStep);
    EXPECT_FLOAT_EQ(hips.localPosition().x, kStep);
    animator.SetEnabled(false);
}

// Destroys its own object from an animation event, with more events due in the same frame.
class SelfDestroyer : public Component {
public:
    int* calls = nullptr;  // outside the object, which is gone when the test reads it
    bool immediate = false;
    void OnMark(const AnimationEvent&) {
        // Counted before the destroy, because after an immediate one this component no longer
        // exists and its members must not be touched.
        ++*calls;
        if (immediate)
            DestroyImmediate(gameObject());
        else
            Destroy(gameObject());
    }
};

TEST(AnimationSystem, AnAnimatorDestroyedByItsOwnEventStopsFiringAndLeavesTheSystem) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
        Body b;
        auto clip = RampClip("Ramp", 1.f, true);
        clip->AddEvent(MakeEvent(0.1f, "Mark"));
        // Both events lie within the single 0.5 s step below, so the second is still due when the
        // first destroys the object.
        clip->AddEvent(MakeEvent(0.2f, "Mark"));
        auto controller = std::make_shared<AnimatorController>();
        controller->AddLayer("Base").AddState("Ramp", clip);
        b.animator.SetController(controller);
        int calls = 0;
        auto& destroyer = b.body.AddComponent<SelfDestroyer>();
        destroyer.immediate = immediate;
        destroyer.calls = &calls;
        b.animator.Events("Mark").Add(&destroyer, &SelfDestroyer::OnMark);
        b.Step(1, 0.5f);
        // A deferred destroy lets the frame finish its events; an immediate one ends them.
        EXPECT_EQ(calls, immediate ? 1 : 2);
        // The object is gone by now, so the references to it in Body must not be used; the test
        // reads only the system and its own counter.
        b.Step(2);
        EXPECT_EQ(b.system.animatorCount(), 0u);
    }
}

}  // namespace
