/*
 * Drives an Animator through short fixed frames and checks the pose, the state info, the logged
 * events and the warnings it leaves behind. A typical test builds a controller from clips whose
 * Hips x tells which state is showing or how far it has played, hands it over with SetController,
 * steps the world and reads the bones back. Parameters have to be set after SetController, since
 * that call puts them back to their defaults. Unless a test passes its own frame time, frames last
 * 1/16 s, so counts of steps translate exactly into clip times and fade weights.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AnimTestKit.h"

using namespace engine;
using animtest::Body;
using animtest::HoldClip;
using animtest::kStep;
using animtest::MakeEvent;
using animtest::RampClip;

namespace {

using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// The destination is an index into the layer's states, in the order they were added. A duration of
// 0 switches states within the frame that takes the transition. Exit time and the self-transition
// flag keep their defaults, so tests that need them set them on the result.
AnimatorStateTransition To(int destination, std::vector<AnimatorCondition> conditions, float duration = 0.f) {
    AnimatorStateTransition t;
    t.destination = destination;
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

// The parameter is stored as a hash, so a misspelt name still compiles and gives a condition on a
// parameter the controller lacks. If conditions are built here with threshold 0 in some tests and
// 1 in TwoStates, and are expected to fire alike.
AnimatorCondition When(const char* parameter, Mode mode, float threshold = 0.f) {
    return AnimatorCondition{mode, Animator::StringToHash(parameter), threshold};
}

// Measures the size of the whole turn away from identity, in degrees and whatever the axis. It
// equals the x angle only for a bone turned about x alone, which is how the layer tests that use
// it key the chest.
float AngleX(const Transform& t) { return Rotation::Angle(Rotation::Identity(), t.localRotation()); }

// ---- parameters -------------------------------------------------------------------------------

struct ParameterCase {
    const char* name;
    Type type;
    // byHash picks the overload used for writing: the hashed name when true, the plain string when
    // false.
    std::function<void(Animator&, bool byHash)> set;
    // Reads through the opposite route to set: byHash true means the value was written by hash and
    // is now fetched by name. A pass therefore shows that both routes reach the same parameter.
    std::function<bool(const Animator&, bool byHash)> holdsSetValue;
};

// Each row writes a value that differs from the parameter's untouched default, such as 2.5 or -7
// against 0. Without that, the check made before the write could not tell a fresh parameter from a
// written one.
const ParameterCase kParameterCases[] = {
    {"f", Type::Float,
     [](Animator& a, bool h) { h ? a.SetFloat(Animator::StringToHash("f"), 2.5f) : a.SetFloat("f", 2.5f); },
     [](const Animator& a, bool h) {
         return (h ? a.GetFloat("f") : a.GetFloat(Animator::StringToHash("f"))) == 2.5f;
     }},
    {"i", Type::Int,
     [](Animator& a, bool h) { h ? a.SetInteger(Animator::StringToHash("i"), -7) : a.SetInteger("i", -7); },
     [](const Animator& a, bool h) {
         return (h ? a.GetInteger("i") : a.GetInteger(Animator::StringToHash("i"))) == -7;
     }},
    {"b", Type::Bool,
     [](Animator& a, bool h) { h ? a.SetBool(Animator::StringToHash("b"), true) : a.SetBool("b", true); },
     [](const Animator& a, bool h) { return h ? a.GetBool("b") : a.GetBool(Animator::StringToHash("b")); }},
    {"t", Type::Trigger,
     [](Animator& a, bool h) { h ? a.SetTrigger(Animator::StringToHash("t")) : a.SetTrigger("t"); },
     [](const Animator& a, bool h) { return h ? a.GetBool("t") : a.GetBool(Animator::StringToHash("t")); }},
};

// Runs each row twice, once per write route, on a new Body so that no value carries over from the
// run before.
TEST(AnimatorParameters, SetByNameReadsByHashAndTheOtherWayRound) {
    for (const ParameterCase& c : kParameterCases) {
        for (bool byHash : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byHash ? " set by hash" : " set by name"));
            Body b;
            auto controller = std::make_shared<AnimatorController>();
            // All the rows are declared on the controller, not just the one under test, so the
            // loop at the end can catch a write that lands on a neighbouring parameter.
            for (const ParameterCase& p : kParameterCases) controller->AddParameter(p.name, p.type);
            controller->AddLayer("Base").AddState("Still", HoldClip("Still", 0.f));
            b.animator.SetController(controller);
            EXPECT_FALSE(c.holdsSetValue(b.animator, byHash));
            c.set(b.animator, byHash);
            EXPECT_TRUE(c.holdsSetValue(b.animator, byHash));
            // Only the parameter written changed.
            for (const ParameterCase& other : kParameterCases)
                if (&other != &c) EXPECT_FALSE(other.holdsSetValue(b.animator, true)) << other.name;
        }
    }
}

// Handing over the same controller a second time counts as a new start: the 9 written in between
// is dropped and the controller's 3 returns. Code that swaps controllers has to write its
// parameters again afterwards.
TEST(AnimatorParameters, DefaultsComeFromTheControllerAndComeBackWithANewController) {
    Body b;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("attackSpeed", Type::Float).defaultFloat = 1.f;
    controller->AddParameter("state", Type::Int).defaultInt = 3;
    controller->AddLayer("Base").AddState("Still", HoldClip("Still", 0.f));
    b.animator.SetController(controller);
    EXPECT_EQ(b.animator.GetFloat("attackSpeed"), 1.f);
    EXPECT_EQ(b.animator.GetInteger("state"), 3);
    b.animator.SetInteger("state", 9);
    b.animator.SetController(controller);
    EXPECT_EQ(b.animator.GetInteger("state"), 3);
}

// Each bad write is made twice and must be logged once. A write of the wrong type leaves the int
// at its default of 1 instead of converting 4.0 or 5.0, and reading the missing 'stat' gives 0
// without adding a second warning.
TEST(AnimatorParameters, UnknownOrMistypedParametersAreIgnoredWithOneWarningEach) {
    Body b;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("state", Type::Int).defaultInt = 1;
    controller->AddLayer("Base").AddState("Still", HoldClip("Still", 0.f));
    b.animator.SetController(controller);
    b.animator.SetFloat("state", 4.f);  // an int parameter
    b.animator.SetFloat("state", 5.f);
    b.animator.SetInteger("stat", 4);  // a typo
    b.animator.SetInteger("stat", 4);
    EXPECT_EQ(b.animator.GetInteger("state"), 1);
    EXPECT_EQ(b.animator.GetInteger("stat"), 0);
    EXPECT_FALSE(b.animator.HasParameter(Animator::StringToHash("stat")));
    // The quoted words must match the animator's message exactly, article included, so a change to
    // that wording has to be made here too.
    EXPECT_EQ(b.world.log.Count("parameter 'state' is a int, not a float"), 1);
    EXPECT_EQ(b.world.log.Count("no parameter 'stat'"), 1);
}

// ---- transitions ------------------------------------------------------------------------------

// Two held poses, A (x 0) and B (x 10), with A -> B on an int condition.
struct TwoStates : Body {
    // Kept as a member so that a test can add states, clips or layers to it and then pass it to
    // SetController again.
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
    // The threshold is fixed at 1 for every mode and type. With the default Equals on an int, the
    // untouched value 0 keeps A playing until a test sets go to 1.
    TwoStates(float duration, Mode mode = Mode::Equals, Type type = Type::Int) {
        controller->AddParameter("go", type);
        auto& layer = controller->AddLayer("Base");
        layer.AddState("A", HoldClip("A", 0.f));
        layer.AddState("B", HoldClip("B", 10.f));
        layer.states[0].transitions.push_back(To(1, {When("go", mode, 1.f)}, duration));
        animator.SetController(controller);
    }
};

// The fade lasts 0.25 s, which is four steps, so B gains a quarter of the weight per step and Hips
// x moves 2.5 at a time from 0 to 10. The three steps before go is set show that A stays put while
// the condition fails.
TEST(AnimatorTransitions, AConditionStartsACrossFadeThatBlendsOverItsDuration) {
    TwoStates b(0.25f);
    b.Step(3);
    EXPECT_EQ(b.HipsX(), 0.f);
    EXPECT_FALSE(b.animator.IsInTransition(0));

    b.animator.SetInteger("go", 1);
    b.Step();  // the transition starts this frame, at no weight yet
    EXPECT_TRUE(b.animator.IsInTransition(0));
    EXPECT_TRUE(b.animator.GetNextAnimatorStateInfo(0).IsName("B"));
    EXPECT_FLOAT_EQ(b.HipsX(), 0.f);
    for (float expected : {2.5f, 5.f, 7.5f}) {
        b.Step();
        EXPECT_FLOAT_EQ(b.HipsX(), expected);
        EXPECT_TRUE(b.animator.IsInTransition(0));
    }
    // The fourth step after the start brings the weight to 1, and the transition closes in that
    // same frame: B is already the current state, not the next one.
    b.Step();
    EXPECT_FLOAT_EQ(b.HipsX(), 10.f);
    EXPECT_FALSE(b.animator.IsInTransition(0));
    EXPECT_TRUE(b.animator.GetCurrentStateInfo(0).IsName("B"));
    // A state answers to its bare name and to its name with the layer in front.
    EXPECT_TRUE(b.animator.GetCurrentStateInfo(0).IsName("Base.B"));
}

// The misses for Greater and Less sit exactly on the threshold of 1, so both comparisons must be
// strict. For NotEqual, Less and IfNot the untouched parameter would already satisfy the
// condition, so miss has to run before the first step or A would be left at once.
TEST(AnimatorTransitions, EachConditionModeFiresOnlyWhenItHolds) {
    struct Case {
        Mode mode;
        Type type;
        std::function<void(Animator&)> miss;
        std::function<void(Animator&)> hit;
    };
    const Case cases[] = {
        {Mode::Equals, Type::Int, [](Animator& a) { a.SetInteger("go", 2); },
         [](Animator& a) { a.SetInteger("go", 1); }},
        {Mode::NotEqual, Type::Int, [](Animator& a) { a.SetInteger("go", 1); },
         [](Animator& a) { a.SetInteger("go", 0); }},
        {Mode::Greater, Type::Float, [](Animator& a) { a.SetFloat("go", 1.f); },
         [](Animator& a) { a.SetFloat("go", 1.5f); }},
        {Mode::Less, Type::Float, [](Animator& a) { a.SetFloat("go", 1.f); },
         [](Animator& a) { a.SetFloat("go", 0.5f); }},
        {Mode::Greater, Type::Int, [](Animator& a) { a.SetInteger("go", 1); },
         [](Animator& a) { a.SetInteger("go", 2); }},
        {Mode::If, Type::Bool, [](Animator& a) { a.SetBool("go", false); },
         [](Animator& a) { a.SetBool("go", true); }},
        {Mode::IfNot, Type::Bool, [](Animator& a) { a.SetBool("go", true); },
         [](Animator& a) { a.SetBool("go", false); }},
        {Mode::If, Type::Trigger, [](Animator& a) { a.ResetTrigger("go"); },
         [](Animator& a) { a.SetTrigger("go"); }},
    };
    for (const Case& c : cases) {
        // Packs mode and type into one number, mode in the tens and type in the units, to tell
        // which row failed.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + static_cast<int>(c.type));
        // With no fade, the single step after hit is enough for B to be the current state.
        TwoStates b(0.f, c.mode, c.type);
        c.miss(b.animator);
        b.Step(2);
        EXPECT_TRUE(b.animator.GetCurrentStateInfo(0).IsName("A"));
        c.hit(b.animator);
        b.Step();
        EXPECT_TRUE(b.animator.GetCurrentStateInfo(0).IsName("B"));
    }
}

// Both states leave on the same trigger, so a trigger that stayed set would satisfy B's way back
// as soon as B was entered.
TEST(AnimatorTransitions, ATriggerIsUsedUpByTheTransitionItFires) {
    Body b;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("fire", Type::Trigger);
    auto& layer = controller->AddLayer("Base");
    layer.AddState("A", HoldClip("A", 0.f));
    layer.AddState("B", HoldClip("B", 10.f));
    layer.states[0].transitions.push_back(To(1, {When("fire", Mode::If)}));
    layer.states[1].transitions.push_back(To(0, {When("fire", Mode::If)}));
    b.animator.SetController(controller);
    b.animator.SetTrigger("fire");
    b.Step(3);
    // One trigger, one transition: B does not bounce straight back to A.
    EXPECT_TRUE(b.animator.GetCurrentStateInfo(0).IsName("B"));
    // GetBool also reads triggers. False here shows that taking the transition cleared it, as the
    // test never resets it itself.
    EXPECT_FALSE(b.animator.GetBool("fire"));
}

TEST(AnimatorTransitions, ExitTimeBelowOneOnALoopWaitsForThatPointOfALap) {
    Body b;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("flag", Type::Bool);
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Ramp", RampClip("Ramp", 1.f, true));
    layer.AddState("B", HoldClip("B", 10.f));
    auto t = To(1, {When("flag", Mode::If)});
    t.hasExitTime = true;
    t.exitTime = 0.5f;
    layer.states[0].transitions.push_back(t);
    b.animator.SetController(controller);

    b.Step(10);  // 0.625 s: past the exit point, but the flag is down
    b.animator.SetBool("flag", true);
    b.Step(6);  // 1.0 s: the flag is up, but the next exit point is at 1.5 s
    EXPECT_TRUE(b.animator.GetCurrentStateInfo(0).IsName("Ramp"));
    b.Step(7);  // 1.4375 s
    EXPECT_TRUE(b.animator.GetCurrentStateInfo(0).IsName("Ramp"));
    b.Step();  // 1.5 s
    EXPECT_TRUE(b.animator.GetCurrentStateInfo(0).IsName("B"));
}

// With no conditions, the exit time alone fires the transition. Its value is left at the default,
// and the test relies on that meaning the clip's end: 0.5 s is eight steps, so after seven the
// pose is still at 0.4375 and the eighth switches to B.
TEST(AnimatorTransitions, ExitTimeOfOneLeavesAClipThatDoesNotLoopWhenItEnds) {
    Body b;
    auto controller = std::make_shared<AnimatorController>();
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Once", RampClip("Once", 0.5f, false));
    layer.AddState("B", HoldClip("B", 10.f));
    auto t = To(1, {});
    t.hasExitTime = true;
    layer.states[0].transitions.push_back(t);
    b.animator.SetController(controller);
    b.Step(7);
    EXPECT_TRUE(b.animator.GetCurrentStateInfo(0).IsName("Once"));
    EXPECT_FLOAT_EQ(b.HipsX(), 0.4375f);
    b.Step();
    EXPECT_TRUE(b.animator.GetCurrentStateInfo(0).IsName("B"));
}

// The any-state condition stays true throughout, so only the rule against re-entering the
// destination lets Ramp play on.
TEST(AnimatorTransitions, AnyStateTransitionsDoNotRestartTheirOwnDestination) {
    Body b;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("go", Type::Int);
    auto& layer = controller->AddLayer("Base");
    layer.AddState("A", HoldClip("A", 0.f));
    layer.AddState("Ramp", RampClip("Ramp", 4.f, true));
    layer.anyStateTransitions.push_back(To(1, {When("go", Mode::Equals, 1.f)}));
    b.animator.SetController(controller);
    b.animator.SetInteger("go", 1);
    b.Step();
    EXPECT_TRUE(b.animator.GetCurrentStateInfo(0).IsName("Ramp"));
    b.Step(4);
    // Five steps have run since go was set but only four show in the pose: the frame that enters a
    // state by a transition leaves it at time 0.
    EXPECT_FLOAT_EQ(b.HipsX(), 4 * kStep);

    // Allowed to, it restarts the state on every frame the condition holds.
    auto again = std::make_shared<AnimatorController>(*controller);
    // With this on, each frame enters Ramp afresh at time 0, so five steps leave Hips x at 0
    // instead of four steps along.
    again->layers()[0].anyStateTransitions[0].canTransitionToSelf = true;
    b.animator.SetController(again);
    // The new controller has put go back to its default, so the condition has to be raised again.
    b.animator.SetInteger("go", 1);
    b.Step(5);
    EXPECT_FLOAT_EQ(b.HipsX(), 0.f);
}

TEST(AnimatorTransitions, ACrossFadeThatInterruptsAnotherGoesOnFromTheHeavierState) {
    Body b;
    auto controller = std::make_shared<AnimatorController>();
    auto& layer = controller->AddLayer("Base");
    layer.AddState("A", HoldClip("A", 0.f));
    layer.AddState("B", HoldClip("B", 10.f));
    layer.AddState("C", HoldClip("C", 20.f));
    b.animator.SetController(controller);
    b.Step();
    b.animator.CrossFadeInFixedTime("B", 0.25f);
    // A fade asked for between frames gains weight in the very next step, so three steps make
    // 0.75. One started by a condition spends its first frame at no weight.
    b.Step(3);  // B weighs 0.75
    EXPECT_FLOAT_EQ(b.HipsX(), 7.5f);
    b.animator.CrossFadeInFixedTime("C", 0.25f);
    b.Step();
    EXPECT_FLOAT_EQ(b.HipsX(), 12.5f);  // from B towards C, a quarter of the way
}

// ---- playing ----------------------------------------------------------------------------------

TEST(AnimatorPlay, ANormalizedTimeJumpsThereWithoutFiringTheEventsInBetween) {
    Body b;
    auto ramp = RampClip("Ramp", 2.f, true);
    ramp->AddEvent(MakeEvent(0.5f, "E", 5));
    ramp->AddEvent(MakeEvent(1.5f, "E", 15));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState("Ramp", ramp);
    b.animator.SetController(controller);
    b.Listen("E");

    b.animator.Play("Ramp", 0, 0.625f);  // 1.25 s into the clip
    // The jump shows in the state info at once, before any step has run. The time is a share of
    // the clip's length: 0.625 of 2 s is 1.25 s.
    EXPECT_FLOAT_EQ(b.animator.GetCurrentStateInfo(0).normalizedTime, 0.625f);
    b.Step();
    EXPECT_FLOAT_EQ(b.HipsX(), 1.25f + kStep);
    EXPECT_TRUE(b.log.values.empty());
    // Brings playback from 1.3125 s to 1.5625 s, over the event at 1.5 s. The one at 0.5 s was
    // jumped over and must not turn up late.
    b.Step(4);
    EXPECT_EQ(b.log.values, std::vector<int>{15});

    // Without a time, a state already playing goes on; with one, it starts over.
    b.animator.Play("Ramp");
    b.Step();
    EXPECT_FLOAT_EQ(b.HipsX(), 1.25f + 6 * kStep);
    b.animator.Play("Ramp", 0, 0.f);
    b.Step();
    EXPECT_FLOAT_EQ(b.HipsX(), kStep);
}

// Neither a wrong name nor a wrong layer disturbs what is playing: Ramp goes on from two steps to
// three. The misspelt name is asked for both without and with a start time and still makes a
// single warning.
TEST(AnimatorPlay, AnUnknownStateChangesNothingAndIsReportedOnce) {
    Body b;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState("Ramp", RampClip("Ramp", 2.f, true));
    b.animator.SetController(controller);
    b.Step(2);
    b.animator.Play("Rmap");
    b.animator.Play("Rmap", 0, 0.f);
    b.animator.Play("Ramp", 3);
    b.Step();
    EXPECT_FLOAT_EQ(b.HipsX(), 3 * kStep);
    EXPECT_EQ(b.world.log.Count("Play: no state 'Rmap' in any layer"), 1);
    EXPECT_EQ(b.world.log.Count("Play 'Ramp': no layer 3"), 1);
}

TEST(AnimatorPlay, SpeedZeroFreezesPoseTimeEventsAndCrossFades) {
    TwoStates b(0.25f);
    auto ramp = RampClip("Ramp", 1.f, true);
    ramp->AddEvent(MakeEvent(0.25f, "E", 1));
    b.controller->layers()[0].AddState("Ramp", ramp);
    // Handed over again because the TwoStates constructor had already set this controller before
    // Ramp was added.
    b.animator.SetController(b.controller);
    b.Listen("E");
    b.animator.Play("Ramp", 0, 0.3f);
    b.Step();
    const float x = b.HipsX();
    b.animator.speed = 0.f;
    b.Step(10);
    EXPECT_EQ(b.HipsX(), x);
    // Ramp lasts 1 s and its Hips x equals its clip time, so x and the normalized time are the
    // same number, here 0.3 plus one step.
    EXPECT_FLOAT_EQ(b.animator.GetCurrentStateInfo(0).normalizedTime, x);
    EXPECT_TRUE(b.log.values.empty());

    // A fade may be asked for while frozen: it counts as in progress but gains no weight in ten
    // steps. Once the speed is back at 1, it still needs its full four steps to reach B.
    b.animator.CrossFadeInFixedTime("B", 0.25f);
    b.Step(10);
    EXPECT_TRUE(b.animator.IsInTransition(0));
    EXPECT_EQ(b.HipsX(), x);
    b.animator.speed = 1.f;
    b.Step(4);
    EXPECT_FLOAT_EQ(b.HipsX(), 10.f);
}

// The state's own speed and the parameter multiply: 0.5 * 1 at first, then 0.5 * 4 = 2. The new
// rate applies only to time still to come, so the pose is the sum of 0.0625 s at the old rate and
// 0.25 s at the new one. The state info reports the product.
TEST(AnimatorPlay, AFloatParameterScalesTheRateOfItsState) {
    Body b;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("attackSpeed", Type::Float).defaultFloat = 1.f;
    auto& state = controller->AddLayer("Base").AddState("Attack", RampClip("Attack", 1.f, false));
    state.useSpeedParameter = true;
    state.speedParameterHash = Animator::StringToHash("attackSpeed");
    state.speed = 0.5f;
    b.animator.SetController(controller);
    b.Step(2);
    EXPECT_FLOAT_EQ(b.HipsX(), 2 * kStep * 0.5f);
    b.animator.SetFloat("attackSpeed", 4.f);
    b.Step(2);
    EXPECT_FLOAT_EQ(b.HipsX(), 2 * kStep * 0.5f + 2 * kStep * 2.f);
    EXPECT_FLOAT_EQ(b.animator.GetCurrentStateInfo(0).speed, 2.f);
}

// A bone the current clip leaves out returns to its rest pose and does not keep what the last clip
// wrote. Hips goes to 3 under Still and back to 0 under Bend, while the chest shows its 30 degree
// starting turn until Bend keys it.
TEST(AnimatorPlay, BonesTheClipDoesNotKeyRestAtTheirStartingPose) {
    Body b;
    // Done before SetController, so this turn is part of the pose the animator finds and treats as
    // rest.
    b.chest.SetLocalRotation(Rotation::Euler(0, 30, 0));
    auto bend = std::make_shared<AnimationClip>("Bend", 1.f, true);
    bend->AddCurve("Chest").AddRotationKey(0.f, Rotation::Euler(60, 0, 0));
    auto controller = std::make_shared<AnimatorController>();
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Still", HoldClip("Still", 3.f));
    layer.AddState("Bend", bend);
    b.animator.SetController(controller);
    b.Step();
    EXPECT_FLOAT_EQ(b.HipsX(), 3.f);
    EXPECT_NEAR(Rotation::Angle(b.chest.localRotation(), Rotation::Euler(0, 30, 0)), 0.f, 0.01f);
    b.animator.Play("Bend");
    b.Step();
    EXPECT_NEAR(Rotation::Angle(b.chest.localRotation(), Rotation::Euler(60, 0, 0)), 0.f, 0.01f);
    EXPECT_FLOAT_EQ(b.HipsX(), 0.f);  // the rest pose the animator found
    EXPECT_FLOAT_EQ(b.hips.localPosition().y, 1.f);
}

// ---- events -----------------------------------------------------------------------------------

struct EventCase {
    const char* name;
    // Frame times in seconds, one per step, played in order from the start of the clip.
    std::vector<float> steps;
    // The numbers of the events in the order they must fire, over all the steps together.
    std::vector<int> expected;
};

// Events at 0, 0.25, 0.5 and 0.75 of a one-second loop, numbered 0 to 3.
const EventCase kEventCases[] = {
    {"each once as playback passes it, the start included", {0.125f, 0.125f, 0.125f}, {0, 1}},
    {"one long frame fires all it crossed, in time order", {0.6f}, {0, 1, 2}},
    {"a frame across the loop point fires the lap's end, then the new lap's start",
     {0.6f, 0.6f},
     {0, 1, 2, 3, 0}},
    {"a frame over more than a lap fires every crossing", {2.3f}, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
    {"an event exactly at the end of a frame fires in that frame, not again in the next",
     {0.25f, 0.25f, 0.0625f},
     {0, 1, 2}},
};

// A frame fires the events after its start time up to and including its end time; the first frame
// also takes the one at 0. For steps of 0.6 and 0.6, the first gives 0, 1, 2, and the second runs
// from 0.6 to 1.2, giving 3 at 0.75 and 0 again at 1.0.
TEST(AnimatorEvents, FireOncePerCrossing) {
    for (const EventCase& c : kEventCases) {
        SCOPED_TRACE(c.name);
        Body b;
        auto clip = RampClip("Ticks", 1.f, true);
        for (int i = 0; i < 4; ++i) clip->AddEvent(MakeEvent(0.25f * static_cast<float>(i), "Tick", i));
        auto controller = std::make_shared<AnimatorController>();
        controller->AddLayer("Base").AddState("Ticks", clip);
        b.animator.SetController(controller);
        b.Listen("Tick");
        for (float dt : c.steps) b.Step(1, dt);
        EXPECT_EQ(b.log.values, c.expected);
    }
}

// The pose is written before the handlers run, so Hit at 0.5 s reads a Hips x of 0.5 and not the
// previous frame's value. Other falls at the same time but has no listener, so its 8 never reaches
// the log.
TEST(AnimatorEvents, HandlersSeeThePoseOfTheirFrameAndAClipThatEndsFiresItsLastEventOnce) {
    Body b;
    auto clip = RampClip("Once", 1.f, false);
    clip->AddEvent(MakeEvent(0.5f, "Hit", 7));
    clip->AddEvent(MakeEvent(1.f, "End", 9));
    clip->AddEvent(MakeEvent(0.5f, "Other", 8));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState("Once", clip);
    b.animator.SetController(controller);
    b.Listen("Hit");
    b.Listen("End");
    b.Step(8);  // 0.5 s
    EXPECT_EQ(b.log.values, std::vector<int>{7});
    EXPECT_EQ(b.log.hipsX, std::vector<float>{0.5f});
    // Runs to 1.75 s, well past the end of the clip, so an End event that fired again on each
    // frame spent at the end would show up as extra 9s.
    b.Step(20);
    EXPECT_EQ(b.log.values, (std::vector<int>{7, 9}));
}

// The handler runs in the eighth step, at 0.5 s, and that frame keeps its pose. The restart shows
// in the ninth, which plays from 0 to 0.0625; had it been lost, x would be 0.5625.
TEST(AnimatorEvents, AHandlerThatRestartsItsAnimatorTakesEffectNextFrame) {
    Body b;
    auto clip = RampClip("Loop", 1.f, true);
    clip->AddEvent(MakeEvent(0.5f, "Half"));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState("Loop", clip);
    b.animator.SetController(controller);
    int calls = 0;
    b.animator.Events("Half").Add(&b.log, [&](const AnimationEvent&) {
        ++calls;
        b.animator.Play("Loop", 0, 0.f);
        b.animator.Advance(1.f);  // ignored: the animator is mid-step
    });
    b.Step(8);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(b.HipsX(), 0.5f);
    b.Step();
    EXPECT_FLOAT_EQ(b.HipsX(), kStep);
}

// ---- layers -----------------------------------------------------------------------------------

TEST(AnimatorLayers, AnOverrideLayerMovesOnlyTheBonesOfItsMaskByItsWeight) {
    // Lean keys Hips far off at 100 so that a leak past the mask would be plain: at half weight it
    // would pull x from 3 to 51.5. The chest shows the weight itself, as half of a 90 degree turn
    // is 45.
    Body b;
    auto lean = std::make_shared<AnimationClip>("Lean", 1.f, true);
    lean->AddCurve("Chest").AddRotationKey(0.f, Rotation::Euler(90, 0, 0));
    lean->AddCurve("Hips").AddPositionKey(0.f, glm::vec3(100.f, 1.f, 0.f));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState("Still", HoldClip("Still", 3.f));
    auto& upper = controller->AddLayer("Upper");
    upper.defaultWeight = 0.5f;
    upper.mask = {"Chest"};
    upper.AddState("Empty");
    upper.AddState("Lean", lean);
    b.animator.SetController(controller);

    b.Step();
    EXPECT_FLOAT_EQ(AngleX(b.chest), 0.f);  // an empty state shows the base layer
    b.animator.Play("Lean");                // found on layer 1
    b.Step();
    EXPECT_NEAR(AngleX(b.chest), 45.f, 0.01f);
    EXPECT_FLOAT_EQ(b.HipsX(), 3.f);  // Hips is keyed but not in the mask
    // Replaces the default weight of 0.5 that the layer started with, and takes effect on the next
    // step without restarting the state.
    b.animator.SetLayerWeight(1, 1.f);
    b.Step();
    EXPECT_NEAR(AngleX(b.chest), 90.f, 0.01f);
    b.animator.SetLayerWeight(1, 0.f);
    b.Step();
    EXPECT_NEAR(AngleX(b.chest), 0.f, 0.01f);
}

// What the layer adds is the distance from the clip's first key, not the keyed angle. After eight
// steps Nod is at its 0.5 s key, so 80 - 50 = 30 degrees go on top of the base's 10; adding the
// raw 80 would give 90.
TEST(AnimatorLayers, AnAdditiveLayerAddsItsChangeFromItsFirstKey) {
    Body b;
    auto base = std::make_shared<AnimationClip>("Base", 1.f, true);
    base->AddCurve("Chest").AddRotationKey(0.f, Rotation::Euler(10, 0, 0));
    auto nod = std::make_shared<AnimationClip>("Nod", 1.f, false);
    auto& chest = nod->AddCurve("Chest");
    chest.AddRotationKey(0.f, Rotation::Euler(50, 0, 0));
    chest.AddRotationKey(0.5f, Rotation::Euler(80, 0, 0));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState("Base", base);
    auto& add = controller->AddLayer("Add");
    add.blending = AnimatorLayerBlendingMode::Additive;
    add.AddState("Nod", nod);
    b.animator.SetController(controller);
    b.Step(8);
    EXPECT_NEAR(AngleX(b.chest), 10.f + 30.f, 0.01f);
}

// A state that keys the hips' scale grows them over the cross-fade and a state that does not
// brings them back to the size they had before any clip played; an additive layer multiplies in
// its change from its first key.
TEST(AnimatorLayers, ScaleBlendsOverACrossFadeReturnsToRestAndMultipliesOnAnAdditiveLayer) {
    TwoStates b(0.25f);
    // Set before the controller is handed over again below, which makes 0.5, and not 1, the size
    // that A has to bring the hips back to.
    b.hips.SetLocalScale(glm::vec3(0.5f));
    auto big = std::make_shared<AnimationClip>("Big", 1.f, true);
    auto& hips = big->AddCurve("Hips");
    hips.AddPositionKey(0.f, glm::vec3(0.f, 1.f, 0.f));
    hips.AddScaleKey(0.f, glm::vec3(2.f));
    auto pulse = std::make_shared<AnimationClip>("Pulse", 1.f, false);
    pulse->AddCurve("Chest").AddScaleKey(0.f, glm::vec3(2.f));
    // Names the same bone a second time. The expected 3 / 2 at the end holds only if both keys
    // land in one curve, with 2 as its first key.
    pulse->AddCurve("Chest").AddScaleKey(0.5f, glm::vec3(3.f));
    b.controller->layers()[0].states[1].clip = big;
    // Gives B a way back to A, so the test can watch the scale fade out as well as in.
    b.controller->layers()[0].states[1].transitions.push_back(To(0, {When("go", Mode::Equals, 0.f)}, 0.25f));
    auto& add = b.controller->AddLayer("Add");
    add.blending = AnimatorLayerBlendingMode::Additive;
    add.AddState("Pulse", pulse);
    b.animator.SetController(b.controller);

    b.Step(2);
    EXPECT_FLOAT_EQ(b.hips.localScale().x, 0.5f);  // A keys no scale: the rest size holds
    b.animator.SetInteger("go", 1);
    b.Step(3);  // the fade starts, then two quarters of it
    EXPECT_FLOAT_EQ(b.hips.localScale().y, 0.5f + (2.f - 0.5f) * 0.5f);
    b.Step(2);
    EXPECT_FLOAT_EQ(b.hips.localScale().z, 2.f);
    b.animator.SetInteger("go", 0);
    // One step starts the fade back, four complete it and one is to spare. By now 13 steps, or
    // 0.8125 s, have passed since the controller was set, beyond the last Pulse key at 0.5 s.
    b.Step(6);
    EXPECT_FLOAT_EQ(b.hips.localScale().x, 0.5f);
    // The pulse has ended at 3 from its first key of 2: the chest holds 3 / 2 of its rest size.
    EXPECT_FLOAT_EQ(b.chest.localScale().x, 1.5f);
}

// ---- root motion ------------------------------------------------------------------------------

struct Stride : Body {
    // Root travels 1 unit along z per one-second lap, at an even rate, with a rise of 0.2 in y
    // halfway through. The body is turned so that the clip's +z points along world +x, which keeps
    // travel in the object's facing apart from travel along a fixed world axis.
    Stride() {
        auto clip = std::make_shared<AnimationClip>("Stride", 1.f, true);
        auto& root = clip->AddCurve("Root");
        root.AddPositionKey(0.f, glm::vec3(0.f, 0.f, 0.f));
        root.AddPositionKey(0.5f, glm::vec3(0.f, 0.2f, 0.5f));
        root.AddPositionKey(1.f, glm::vec3(0.f, 0.f, 1.f));
        clip->SetRootMotionBone("Root");
        auto controller = std::make_shared<AnimatorController>();
        controller->AddLayer("Base").AddState("Stride", clip);
        animator.SetController(controller);
        body.transform().SetPosition(glm::vec3(5.f, 0.f, 0.f));
        body.transform().SetRotation(Rotation::Euler(0, 90, 0));  // facing +x
    }
};

// Half a lap moves the body from 5 to 5.5 while Root stays at z 0 and keeps its rise of 0.2. The
// next 16 steps cross the loop point, where the keyed z drops from 1 back to 0; that drop must not
// be taken as travel backwards, so the body ends at 6.5.
TEST(AnimatorRootMotion, MovesTheObjectAlongItsFacingAndKeepsTheRootBoneInPlace) {
    Stride s;
    s.animator.applyRootMotion = true;
    s.Step(8);
    EXPECT_NEAR(s.body.transform().position().x, 5.5f, 1e-4f);
    EXPECT_NEAR(s.body.transform().position().z, 0.f, 1e-4f);
    EXPECT_NEAR(s.root.localPosition().z, 0.f, 1e-6f);
    EXPECT_NEAR(s.root.localPosition().y, 0.2f, 1e-6f);  // only the horizontal travel is taken
    s.Step(16);                                          // on across the loop point
    EXPECT_NEAR(s.body.transform().position().x, 6.5f, 1e-4f);
}

// Naming a root motion bone on the clip does not move the object by itself; applyRootMotion has to
// be on as well. Here 24 steps are one and a half laps, so Root has snapped back once and stands
// at z 0.5 while the body stays at 5.
TEST(AnimatorRootMotion, WithoutItTheRootBoneCarriesTheTravel) {
    Stride s;
    s.Step(24);
    EXPECT_NEAR(s.body.transform().position().x, 5.f, 1e-6f);
    EXPECT_NEAR(s.root.localPosition().z, 0.5f, 1e-5f);
}

}  // namespace
