/*
 * Checks a tween that moves, scales and turns a scene object, and a component that spins one. The
 * helper builds the object with its settings in place; a test then starts the tween or lets the
 * first frame start it, steps the world and reads the transform back. The max state is the full
 * offset and turn at the built scale, the min state is the built position at half that scale. A
 * pass lasts one second, so a quarter-second frame advances it by 0.25.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "support/World.h"
#include "tween/AnimRotation.h"
#include "tween/ObjectAnimation.h"

using namespace engine;

namespace {

constexpr float kDt = 0.25f;

// A scene object at (1, 2, 3), scale 2, tweened by offset (0, 4, 0), scale 0.5..1 and 90 degrees about y.
ObjectAnimation& MakeTweened(const std::function<void(ObjectAnimation&)>& configure) {
    // Fields set while this scope is open are in place before the tween wakes, so it captures the
    // position and scale given below.
    BuildScope scope;
    GameObject& go = GameObject::Create("thing");
    go.transform().SetPosition({1, 2, 3});
    go.transform().SetLocalScale({2, 2, 2});
    auto& anim = go.AddComponent<ObjectAnimation>();
    anim.objectTransform = &go.transform();
    anim.isOffsetAnimation = true;
    anim.offset = {0, 4, 0};
    anim.isScaleAnimation = true;
    anim.minScale = 0.5f;
    anim.isOffsetRotation = true;
    anim.rotationOffset = {0, 90, 0};
    configure(anim);
    return anim;
}

TEST(ObjectAnimation, PlayRunsTheMirroredPassToTheMinStateAndPlayReverseToTheMaxState) {
    test::World world;
    world.Step(1, kDt);
    ObjectAnimation& anim = MakeTweened([](ObjectAnimation&) {});
    Transform& t = anim.transform();

    // The first step of the pass runs inside the call: 0.25 is mirrored to 0.75, which puts y at 2
    // + 3 = 5.
    anim.Play();
    EXPECT_NEAR(t.position().y, 2.f + 4.f * 0.75f, 1e-4f);  // starts near the max state
    world.Step(10, kDt);
    EXPECT_FALSE(anim.isAnimating());
    EXPECT_NEAR(t.position().y, 2.f, 1e-4f);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.f);
    EXPECT_LT(Rotation::Angle(t.localRotation(), Rotation::Identity()), 0.01f);

    anim.PlayReverse();
    EXPECT_TRUE(anim.startAnimatingInvert);
    EXPECT_NEAR(t.position().y, 2.f + 4.f * 0.25f, 1e-4f);
    world.Step(10, kDt);
    EXPECT_NEAR(t.position().y, 6.f, 1e-4f);
    EXPECT_NEAR(t.position().x, 1.f, 1e-4f);
    EXPECT_FLOAT_EQ(t.localScale().x, 2.f);
    EXPECT_LT(Rotation::Angle(t.localRotation(), Rotation::Euler(0, 90, 0)), 0.01f);
}

TEST(ObjectAnimation, ScaleStaysBetweenItsEndsEvenWithAnOvershootingCurve) {
    test::World world;
    ObjectAnimation& anim =
        MakeTweened([](ObjectAnimation& a) { a.animFunction = EasingFunctions::BackEaseOut; });
    anim.PlayReverse();
    float low = 10.f, high = 0.f;
    // Seventy default frames outlast the one-second pass, so both the overshoot and the final
    // value are sampled.
    for (int i = 0; i < 70; ++i) {
        world.Step();
        low = std::min(low, anim.transform().localScale().x);
        high = std::max(high, anim.transform().localScale().x);
    }
    EXPECT_GE(low, 1.f);
    EXPECT_LE(high, 2.f);
    EXPECT_FLOAT_EQ(anim.transform().localScale().x, 2.f);
}

TEST(ObjectAnimation, AnimatingOnStartWaitsForTheFirstFrame) {
    test::World world;
    world.Step(1, kDt);
    ObjectAnimation& anim = MakeTweened([](ObjectAnimation& a) {
        a.isAnimatingOnStart = true;
        a.startAnimatingIsEndless = true;
    });
    EXPECT_FALSE(anim.isAnimating());
    EXPECT_NEAR(anim.transform().position().y, 2.f, 1e-4f);
    // The run begins within this frame and already takes its first step, so y shows three quarters
    // of the offset.
    world.Step(1, kDt);
    EXPECT_TRUE(anim.isAnimating());
    EXPECT_TRUE(anim.isEndless);
    EXPECT_NEAR(anim.transform().position().y, 5.f, 1e-4f);
}

TEST(AnimRotation, SpinsAboutItsOwnAxesAtSpeedDegreesPerSecond) {
    test::World world;
    GameObject& go = GameObject::Create("spinner");
    go.transform().SetLocalRotation(Rotation::Euler(90, 0, 0));  // its own y now points along world -z
    auto& spin = go.AddComponent<AnimRotation>();
    spin.speed = 30.f;
    world.Step(30);  // half a second
    // Half a second at 30 degrees per second is 15 degrees. The turn is multiplied on the right to
    // make it about the tilted own axis; on the left it would be about the world's y.
    const glm::quat expected = Rotation::Euler(90, 0, 0) * Rotation::Euler(0, 15, 0);
    EXPECT_LT(Rotation::Angle(go.transform().localRotation(), expected), 0.05f);
}

}  // namespace
