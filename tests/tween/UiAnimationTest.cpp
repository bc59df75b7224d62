/*
 * Checks how an interface tween turns the value and pass index of its run into fade, anchored
 * position, scale, rotation and a button lock. MakeElement builds an element whose tween is
 * configured before it wakes, since the tween captures its starting state at creation. Tests then
 * either run it with StartAnimation and step frames, or call SetParameter directly to check one
 * value without any timing. With neither one-way nor invert set, pass 0 is mirrored and runs from
 * the max state to the min state, which the expected numbers take into account.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "support/World.h"
#include "tween/UiAnimation.h"

using namespace engine;

namespace {

constexpr float kUiDt = 0.25f;

// An interface element with a group, a button and a tween, set up before the tween's Awake
// as a factory would.
struct Element {
    GameObject* object;
    RectTransform* rect;
    CanvasGroup* group;
    Button* button;
    UiAnimation* anim;
};

Element MakeElement(const std::function<void(UiAnimation&)>& configure) {
    // The scope must cover the AddComponent calls and configure: it closes when the function
    // returns, so the tween wakes with its fields set and captures scale {2, 2, 1} and position
    // {10, 0} as its starting state.
    BuildScope scope;
    Element e;
    e.object = &GameObject::Create("element");
    e.rect = &e.object->AddComponent<RectTransform>();
    e.group = &e.object->AddComponent<CanvasGroup>();
    e.button = &e.object->AddComponent<Button>();
    e.anim = &e.object->AddComponent<UiAnimation>();
    e.rect->SetAnchoredPosition({10, 0});
    e.object->transform().SetLocalScale({2, 2, 1});
    e.anim->rectTransform = e.rect;
    e.anim->canvasGroup = e.group;
    e.anim->isFadeAnimation = true;
    e.anim->minFade = 0.2f;
    e.anim->maxFade = 0.8f;
    e.anim->isOffsetAnimation = true;
    e.anim->anchoredOffset = {0, 100};
    configure(*e.anim);
    return e;
}

struct DirectionCase {
    const char* name;
    bool oneWay, invert;
    float firstAlpha, endAlpha, endY;
};

// Linear, one second, quarter-second frames: the first frame of the pass is at 0.25.
const DirectionCase kDirectionCases[] = {
    {"one-way goes from the min state to the max state", true, false, 0.35f, 0.8f, 100},
    {"mirrored pass 0 goes from the max state to the min state", false, false, 0.65f, 0.2f, 0},
    {"inverted mirrored pass 0 goes min to max", false, true, 0.35f, 0.8f, 100},
    {"inverted one-way goes max to min", true, true, 0.65f, 0.2f, 0},
};

TEST(UiAnimation, PassZeroDirectionFollowsOneWayAndInvert) {
    for (const DirectionCase& c : kDirectionCases) {
        test::World world;
        // The run reads the frame time at once, inside StartAnimation, so a quarter-second frame
        // has to have passed before.
        world.Step(1, kUiDt);
        Element e = MakeElement([&](UiAnimation& a) {
            a.startAnimatingIsOneWay = c.oneWay;
            a.startAnimatingInvert = c.invert;
        });
        // StartAnimation shows the first frame itself, at t = 0.25. The fade spans 0.6, so going
        // up gives 0.2 + 0.15 = 0.35 and going down 0.8 - 0.15 = 0.65.
        e.anim->StartAnimation(0.f);
        EXPECT_NEAR(e.group->alpha(), c.firstAlpha, 1e-5f) << c.name;
        // Five more frames carry t past 1 and onto the end value. x keeps its 10 because the
        // offset is only along y.
        world.Step(5, kUiDt);
        EXPECT_NEAR(e.group->alpha(), c.endAlpha, 1e-5f) << c.name;
        EXPECT_NEAR(e.rect->anchoredPosition().y, c.endY, 1e-3f) << c.name;
        EXPECT_NEAR(e.rect->anchoredPosition().x, 10.f, 1e-5f) << c.name;
    }
}

TEST(UiAnimation, BackEaseOutOvershootsTheScaleButNotTheFade) {
    test::World world;
    Element e = MakeElement([](UiAnimation& a) {
        a.animFunction = EasingFunctions::BackEaseOut;
        a.startAnimatingIsOneWay = true;
        a.isScaleAnimation = true;
        a.minScale = 0.5f;
        a.maxScale = 1.f;
    });
    e.anim->StartAnimation(0.f);
    // The extremes start at the opposite ends, so the first sample replaces them.
    float maxScale = 0.f, lowAlpha = 1.f, highAlpha = 0.f;
    for (int i = 0; i < 70; ++i) {
        world.Step();
        maxScale = std::max(maxScale, e.object->transform().localScale().x);
        lowAlpha = std::min(lowAlpha, e.group->alpha());
        highAlpha = std::max(highAlpha, e.group->alpha());
    }
    // Scale runs from initial x minScale = 1 to initial x maxScale = 2, and overshoots by about 10%.
    EXPECT_GT(maxScale, 2.15f);
    EXPECT_GE(lowAlpha, 0.2f);
    EXPECT_LE(highAlpha, 0.8f);
    EXPECT_FLOAT_EQ(e.object->transform().localScale().x, 2.f);
    EXPECT_FLOAT_EQ(e.object->transform().localScale().z, 1.f);
}

TEST(UiAnimation, StopAnimationAtOneOnAMirroredTweenLeavesTheMinState) {
    test::World world;
    world.Step(1, kUiDt);
    Element e = MakeElement([](UiAnimation& a) {
        a.isScaleAnimation = true;
        a.minScale = 0.5f;
        a.startAnimatingIsEndless = true;
        a.isDisableButton = true;
    });
    e.anim->StartAnimation(0.f);
    world.Step(2, kUiDt);
    EXPECT_FALSE(e.button->enabled());
    // The stop value is mirrored like that of a running pass: 1 means the end of pass 0, which is
    // the min state, so alpha is 0.2, scale 2 x 0.5 = 1 and y 0.
    e.anim->StopAnimation(1.f);
    world.Step(10, kUiDt);
    EXPECT_FLOAT_EQ(e.group->alpha(), 0.2f);
    EXPECT_FLOAT_EQ(e.object->transform().localScale().x, 1.f);
    EXPECT_FLOAT_EQ(e.rect->anchoredPosition().y, 0.f);
    EXPECT_TRUE(e.button->enabled()) << "a stopped run gives the button back";
}

TEST(UiAnimation, LocksItsButtonWhileARunLastsAndNoLonger) {
    test::World world;
    world.Step(1, kUiDt);
    Element e = MakeElement([](UiAnimation& a) {
        a.isDisableButton = true;
        a.endlessRestTime = 0.5f;
    });
    int clicks = 0;
    e.button->onClick.Add(&clicks, [&clicks] { ++clicks; });
    e.anim->StartAnimation(0.f);
    world.Step(6, kUiDt);  // the pass is over, the rest is not
    // The pass lands in frame 6 and the rest lasts to frame 8. Six steps stop at frame 7, where
    // the lock still holds and a refused click does not reach the listener.
    EXPECT_FALSE(e.button->Click());
    world.Step(1, kUiDt);
    EXPECT_TRUE(e.button->Click());
    EXPECT_EQ(clicks, 1);

    // Hiding the element mid-run ends the run where it is; the button must not stay locked.
    e.anim->StartAnimation(0.f);
    EXPECT_FALSE(e.button->enabled());
    // Deactivating cuts the run off before its end, so the button has to be released on this path
    // as well.
    e.object->SetActive(false);
    e.object->SetActive(true);
    EXPECT_TRUE(e.button->Click());
}

TEST(UiAnimation, AnimatingOnStartRunsWheneverTheElementIsEnabled) {
    test::World world;
    world.Step(1, kUiDt);
    Element e = MakeElement([](UiAnimation& a) { a.isAnimatingOnStart = true; });
    EXPECT_TRUE(e.anim->isAnimating());
    EXPECT_NEAR(e.group->alpha(), 0.65f, 1e-5f);  // first frame of the mirrored pass
    world.Step(20, kUiDt);
    EXPECT_FALSE(e.anim->isAnimating());
    e.object->SetActive(false);
    e.object->SetActive(true);
    EXPECT_TRUE(e.anim->isAnimating());
}

struct RotationCase {
    bool twoPhase, inverse;
    float value;
    int loop;
    float expectedZ;
};

// One-way, so the value reaches SetParameter unmirrored; the element starts at 40 degrees.
const RotationCase kRotationCases[] = {
    {false, false, 1, 0, 70}, {false, false, 0.5f, 1, 55}, {false, true, 1, 1, 40}, {false, true, 0, 1, 70},
    {true, false, 1, 0, 10},  {true, false, 1, 1, 70},     {true, false, 1, 2, 70}, {true, false, 1, 3, 10},
    {true, false, 1, 4, 10},  {true, false, 1, 5, 70},     {true, true, 1, 3, 40},  {true, true, 0, 3, 10},
};

// Plain turning gives 40 + 30 x value, so 0.5 ends at 55; inverse uses 1 - value, so 1 gives 40
// and 0 gives 70. With two phases the offset is subtracted on passes 0 and 3 of each four: 40 - 30
// = 10 there, 70 on passes 1 and 2, and pass 4 repeats pass 0.
TEST(UiAnimation, RotationTurnsByTheOffsetAndTwoPhaseTurnsBackOnPassesZeroAndThreeOfFour) {
    for (const RotationCase& c : kRotationCases) {
        test::World world;
        Element e = MakeElement([&](UiAnimation& a) {
            a.startAnimatingIsOneWay = true;
            a.isOffsetRotation = true;
            a.rotationOffset = {0, 0, 30};
            a.twoPhaseRotation = c.twoPhase;
            a.inverseRotation = c.inverse;
            a.transform().SetRotation(Rotation::Euler(0, 0, 40));
        });
        e.anim->SetParameter(c.value, c.loop);
        // The angle between the two rotations is compared, as different Euler numbers can describe
        // the same rotation.
        EXPECT_LT(Rotation::Angle(e.object->transform().rotation(), Rotation::Euler(0, 0, c.expectedZ)),
                  0.01f)
            << "twoPhase " << c.twoPhase << " inverse " << c.inverse << " value " << c.value << " loop "
            << c.loop;
    }
}

TEST(UiAnimation, RotationIsCapturedAndSetInWorldSpace) {
    test::World world;
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetRotation(Rotation::Euler(0, 0, 15));
    Element e = MakeElement([&](UiAnimation& a) {
        a.startAnimatingIsOneWay = true;
        a.isOffsetRotation = true;
        a.rotationOffset = {0, 0, 30};
        a.transform().SetParent(&parent.transform(), false);
        a.transform().SetLocalRotation(Rotation::Euler(0, 0, 25));
    });
    // Parent 15 plus local 25 makes a world angle of 40. The offset leads to 70 in the world;
    // written as a local angle it would show as 85.
    EXPECT_NEAR(e.anim->initialRotation.z, 40.f, 1e-3f);
    e.anim->SetParameter(1.f, 1);
    EXPECT_LT(Rotation::Angle(e.object->transform().rotation(), Rotation::Euler(0, 0, 70)), 0.01f);
}

TEST(UiAnimation, ResetRestoresWhatWasCapturedAtCreation) {
    test::World world;
    Element e = MakeElement([](UiAnimation& a) {
        a.isScaleAnimation = true;
        a.isOffsetRotation = true;
        a.rotationOffset = {0, 0, 90};
        a.transform().SetRotation(Rotation::Euler(0, 0, 10));
    });
    e.anim->SetParameter(0.3f, 1);
    // Guards the checks below: had the tween not moved the element, they could pass even if Reset
    // did nothing.
    ASSERT_NE(e.rect->anchoredPosition().y, 0.f);
    e.anim->Reset();
    EXPECT_EQ(e.object->transform().localScale(), glm::vec3(2, 2, 1));
    EXPECT_EQ(e.rect->anchoredPosition(), glm::vec2(10, 0));
    EXPECT_LT(Rotation::Angle(e.object->transform().rotation(), Rotation::Euler(0, 0, 10)), 0.01f);
}

}  // namespace
