/*
 * A path component places a local path in the world through its object's transform, and its
 * distance queries are compared with the bare path's answers moved by hand. The first test uses a
 * rigid move, where rotation and offset explain the result, and the second a stretch, where
 * directions must be made unit length and square again.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "platform/path/BezierPathComponent.h"
#include "support/Vectors.h"
#include "support/World.h"

using engine::BezierPath;
using engine::BezierPathComponent;
using engine::GameObject;
using engine::Rotation;

namespace {

using test::ExpectNear;

TEST(BezierPathComponent, AnswersInWorldSpaceThroughItsTransform) {
    test::World world;
    GameObject& holder = GameObject::Create("path");
    auto& placed = holder.AddComponent<BezierPathComponent>();
    placed.path = BezierPath({{0, 0, 0}, {0, 0, 10}, {6, 2, 20}, {6, 2, 30}});
    // Turned a quarter to the right and moved: local +z runs along world +x.
    holder.transform().SetPositionAndRotation({100, 5, -50}, Rotation::Euler(0, 90, 0));
    // This turn maps (0, 0, 1) to (1, 0, 0). Points take the turn and the offset, directions take
    // the turn alone.
    const glm::quat turn = holder.transform().rotation();

    // Turning and moving keep lengths, so a distance means the same on the component and on its
    // path.
    EXPECT_EQ(placed.length(), placed.path.length());
    for (float d = 0.f; d < placed.length(); d += 2.9f) {
        const std::string at = "d = " + std::to_string(d);
        const engine::PathFrame local = placed.path.GetFrameAtDistance(d);
        ExpectNear(placed.GetPointAtDistance(d), glm::vec3(100, 5, -50) + turn * local.point, 1e-3f, at);
        ExpectNear(placed.GetTangentAtDistance(d), turn * local.tangent, 1e-5f, at);
        ExpectNear(placed.GetUpAtDistance(d), turn * local.up, 1e-5f, at);
        ExpectNear(placed.GetRightAtDistance(d), turn * local.right, 1e-5f, at);
        EXPECT_LT(Rotation::Angle(placed.GetRotationAtDistance(d), turn * local.rotation), 0.05f) << at;
        // Going from distance to world point and back tests that the query point is brought into
        // the path's own space before the search.
        EXPECT_NEAR(placed.GetClosestDistance(placed.GetPointAtDistance(d)), d, 2e-3f) << at;
    }
    ExpectNear(placed.GetTangentAtDistance(0.f), {1, 0, 0}, 1e-5f, "start runs along world +x");
    // Loop is the default, as for the path itself.
    ExpectNear(placed.GetPointAtDistance(placed.length() + 3.f), placed.GetPointAtDistance(3.f), 1e-3f,
               "wrapped");
}

TEST(BezierPathComponent, AStretchedObjectKeepsTheFrameSquare) {
    test::World world;
    GameObject& holder = GameObject::Create("path");
    auto& placed = holder.AddComponent<BezierPathComponent>();
    placed.path = BezierPath({{0, 0, 0}, {0, 10, 10}});
    // Local up and tangent lie along (0, 1, -1) and (0, 1, 1). Stretching both gives (0, 1, -3)
    // and (0, 1, 3), whose dot product is -8, so scaling the frame's axes one by one would leave
    // it skewed.
    holder.transform().SetLocalScale({1, 1, 3});
    // The ramp is three times as long in z: shallower in the world than in its own space.
    const glm::vec3 t = placed.GetTangentAtDistance(5.f);
    ExpectNear(t, glm::normalize(glm::vec3(0, 1, 3)), 1e-5f, "tangent");
    EXPECT_NEAR(glm::dot(placed.GetUpAtDistance(5.f), t), 0.f, 1e-5f);
    EXPECT_NEAR(glm::length(placed.GetUpAtDistance(5.f)), 1.f, 1e-5f);
    // Clamp is needed to read the far end, because the default Loop turns the full length back
    // into distance 0.
    ExpectNear(placed.GetPointAtDistance(placed.length(), engine::EndMode::Clamp), {0, 10, 30}, 1e-3f, "end");
}

}  // namespace
