/*
 * Checks that a label under a turning parent keeps the world rotation given to its constraint, by
 * setting several parent rotations in turn and stepping past a few fixed updates after each.
 */
#include <gtest/gtest.h>

#include "character/Proto_02RotationConstraint.h"
#include "platform/core/Engine.h"
#include "platform/math/Rotation.h"
#include "support/World.h"

namespace {

// A fixed step is 0.02 s; four frames of 1/60 s hold three of them.
constexpr int kFramesForThreeTurns = 4;

TEST(RotationConstraint, PinsTheWorldRotationWhateverTheParentDoes) {
    test::World world;
    engine::GameObject& parent = engine::GameObject::Create("tumbling body");
    engine::GameObject& label = engine::GameObject::Create("upright label");
    label.transform().SetParent(&parent.transform(), false);
    auto& constraint = label.AddComponent<Proto_02::RotationConstraint>();
    constraint.rotation = {0.f, 180.f, 0.f};

    // Each spin is an absolute rotation of the parent, which would carry the label along with it,
    // so every pass gives the constraint a new parent rotation to cancel.
    for (const glm::vec3& spin :
         {glm::vec3(30.f, 0.f, 0.f), glm::vec3(0.f, 90.f, 45.f), glm::vec3(-70.f, 10.f, 200.f)}) {
        parent.transform().SetRotation(engine::Rotation::Euler(spin));
        world.Step(kFramesForThreeTurns);
        EXPECT_LT(
            engine::Rotation::Angle(label.transform().rotation(), engine::Rotation::Euler(0.f, 180.f, 0.f)),
            1e-2f);
    }
}

}  // namespace
