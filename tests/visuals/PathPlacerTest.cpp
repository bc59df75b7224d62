/*
 * Checks two placers against paths of known shape: one sets an object at a distance along the
 * path, the other bends a reference mesh along it. Each test but the one without a path lays its
 * path first, then fills in a placer's fields. Placement then comes either from a direct call or
 * from stepping the world once, which lets the placer do it at its own start. Results are read
 * from transforms, from the bent vertices and from downward rays, so the drawn mesh and the ground
 * under the hero are checked against the same path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Rotation.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "support/LevelFixture.h"
#include "support/Vectors.h"
#include "visuals/PathMeshPlacer.h"
#include "visuals/PathObjectPlacer.h"

using engine::Rotation;

namespace {

using test::ExpectNear;

class PathPlacerTest : public leveltest::LevelTest {
protected:
    // A placer as a level builds one: fields set, then it wakes and starts with the next frame.
    PathObjectPlacer& AddObjectPlacer(float distance, float offset, float height, bool isAlign) {
        // The scope ends on return, after the fields below are assigned, so the placer can't wake
        // with its default values. Callers that use Place() directly don't need a world step
        // first.
        engine::BuildScope scope;
        auto& placer = engine::GameObject::Create("Placed").AddComponent<PathObjectPlacer>();
        placer.distance = distance;
        placer.offset = offset;
        placer.height = height;
        placer.isAlign = isAlign;
        return placer;
    }
};

// Wrapping takes off whole path lengths: 130 - 100 = 30 and 250 - 2 * 100 = 50. Every placer is
// built with distance 0, so the expected z can come only from the argument to Place.
TEST_F(PathPlacerTest, ObjectPlacerPutsItsObjectAtTheDistanceWrappedToThePathLength) {
    struct Case {
        float distance;
        float expectedZ;
    };
    // The path runs 100 units along +z; its right is +x.
    const Case cases[] = {{30.f, 30.f}, {130.f, 30.f}, {250.f, 50.f}, {0.f, 0.f}};
    StraightPath(100.f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        PathObjectPlacer& placer = AddObjectPlacer(0.f, 2.f, 1.f, false);
        placer.Place(c.distance);
        // The distance is reported as it was given; wrapping affects only where the object goes,
        // so 250 reads back as 250 although the object stands at z = 50.
        EXPECT_EQ(placer.Distance(), c.distance);
        ExpectNear(placer.transform().position(), {2.f, 1.f, c.expectedZ}, 1e-3f, "position");
        ExpectNear(placer.transform().forward(), {0.f, 0.f, 1.f}, 1e-4f, "forward");
    }
}

// Distance 140 wraps to 40 on the 100-unit path, and offset -1 moves the object to the left,
// giving (-1, 0, 40). The handler must be added before the step, because the placer starts during
// it.
TEST_F(PathPlacerTest, ObjectPlacerPlacesItselfAtStartBeforeItsHandlersRun) {
    StraightPath(100.f);
    PathObjectPlacer& placer = AddObjectPlacer(140.f, -1.f, 0.f, false);
    // A start value far from the expected position makes the test fail if the handler is not run
    // at all.
    glm::vec3 seen(-99.f);
    placer.onObjectPaced.Add(&placer, [&] { seen = placer.transform().position(); });
    world.Step();
    ExpectNear(seen, {-1.f, 0.f, 40.f}, 1e-3f, "seen by the handler");
}

TEST_F(PathPlacerTest, OnASlopeAnUnalignedObjectStandsUprightAndAnAlignedOneTilts) {
    struct Case {
        const char* name;
        glm::vec3 top;    // the straight slope runs from the origin to here
        glm::vec3 level;  // its heading, flattened
    };
    const Case cases[] = {{"up along +z", {0.f, 10.f, 20.f}, {0.f, 0.f, 1.f}},
                          {"up along +x", {20.f, 10.f, 0.f}, {1.f, 0.f, 0.f}}};
    // A fresh scene per case keeps the previous slope and its placers from affecting the next one.
    for (const Case& c : cases)
        InFreshScene([&] {
            SCOPED_TRACE(c.name);
            LevelPath(engine::BezierPath({glm::vec3(0.f), c.top}));
            const glm::vec3 along = glm::normalize(c.top);
            for (bool isAlign : {false, true}) {
                SCOPED_TRACE(isAlign ? "aligned" : "upright");
                PathObjectPlacer& placer = AddObjectPlacer(5.f, 0.f, 0.f, isAlign);
                placer.Place();
                // Distance is measured along the slope, not over the ground: for the top (0, 10,
                // 20), five units land near (0, 2.24, 4.47). Alignment changes the rotation but
                // not this point.
                ExpectNear(placer.transform().position(), along * 5.f, 1e-3f, "position");
                ExpectNear(placer.transform().forward(), isAlign ? along : c.level, 1e-3f, "forward");
                if (!isAlign) ExpectNear(placer.transform().up(), {0.f, 1.f, 0.f}, 1e-3f, "up");
            }
        });
}

TEST_F(PathPlacerTest, OnABankedStretchTheSidewaysOffsetShrinksWithTheBank) {
    std::vector<engine::BezierAnchor> anchors = {{{0.f, 0.f, 0.f}}, {{0.f, 0.f, 50.f}}};
    // Both anchors get the same bank, so it stays at 60° at the distance tested between them.
    for (auto& a : anchors) a.bank = 60.f;
    LevelPath(engine::BezierPath(anchors));
    PathObjectPlacer& placer = AddObjectPlacer(0.f, 4.f, 0.5f, true);
    placer.Place(20.f);
    // The flattened right axis keeps its length cos 60° = 0.5: four units of offset move two.
    const glm::vec3 p = placer.transform().position();
    // The sign of x is left open, since only the size of the shift matters here: 4 * 0.5 = 2.
    // Height is not reduced by the bank and stays at the full 0.5.
    EXPECT_NEAR(std::fabs(p.x), 2.f, 1e-3f);
    EXPECT_NEAR(p.y, 0.5f, 1e-3f);
    EXPECT_NEAR(p.z, 20.f, 1e-3f);
}

TEST_F(PathPlacerTest, ObjectPlacerWithoutAPathLeavesItsObjectAlone) {
    PathObjectPlacer& placer = AddObjectPlacer(10.f, 1.f, 1.f, true);
    placer.transform().SetPosition({3.f, 4.f, 5.f});
    placer.Place();
    // Zero tolerance: the position must be exactly the one set above, not merely close to it.
    ExpectNear(placer.transform().position(), {3.f, 4.f, 5.f}, 0.f, "unmoved");
}

// A straight strip two units wide from z = 0 to z = 10, one row of two vertices per unit of z.
std::shared_ptr<engine::Mesh> Strip() {
    // Gives 22 vertices, the left one of row z at index 2z and the right one at 2z + 1. The tests
    // below rely on that order to find a row's middle and width.
    auto mesh = std::make_shared<engine::Mesh>();
    for (int z = 0; z <= 10; ++z) {
        mesh->positions.emplace_back(-1.f, 0.f, static_cast<float>(z));
        mesh->positions.emplace_back(1.f, 0.f, static_cast<float>(z));
        mesh->normals.emplace_back(0.f, 1.f, 0.f);
        mesh->normals.emplace_back(0.f, 1.f, 0.f);
    }
    for (std::uint32_t i = 0; i < 10; ++i) {
        const std::uint32_t a = 2 * i;
        // Two triangles join row i to the next; for i = 0 they are 0, 2, 1 and 1, 2, 3. Wound this
        // way, the cross product of the first triangle's edges points along +y, in line with the
        // normals.
        mesh->indices.insert(mesh->indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    mesh->MarkChanged();
    return mesh;
}

// A vertex at z lands at path distance 5 + 2z, so the strip covers 5 to 25. Moving and turning the
// path checks that the result follows it in world space.
TEST_F(PathPlacerTest, AMeshTenUnitsLongWithZScaleTwoCoversTwentyUnitsOfTheCurvedPath) {
    struct Case {
        const char* name;
        glm::vec3 pathPosition;
        float pathYaw;
    };
    const Case cases[] = {{"path at the origin", glm::vec3(0.f), 0.f},
                          {"path moved", {30.f, 2.f, -10.f}, 0.f},
                          {"path moved and turned", {30.f, 2.f, -10.f}, 90.f}};
    for (const Case& c : cases)
        InFreshScene([&] {
            SCOPED_TRACE(c.name);
            engine::BezierPathComponent& path = LevelPath(engine::BezierPath(
                {{0.f, 0.f, 0.f}, {0.f, 0.f, 20.f}, {20.f, 0.f, 40.f}, {40.f, 0.f, 40.f}}));
            path.transform().SetPositionAndRotation(c.pathPosition, Rotation::Euler(0.f, c.pathYaw, 0.f));

            auto reference = Strip();
            engine::GameObject& road = engine::GameObject::Create("Road");
            auto& filter = road.AddComponent<engine::MeshFilter>();
            auto& collider = road.AddComponent<engine::MeshCollider>();
            auto& placer = road.AddComponent<PathMeshPlacer>();
            placer.referenceMesh = reference;
            placer.meshFilter.Reset(&filter);
            placer.meshCollider.Reset(&collider);
            placer.zScale = 2.f;
            placer.distance = 5.f;
            placer.offset = 0.5f;
            placer.meshYOffset = 0.25f;
            world.Step();  // its first frame places it and builds the mesh

            const engine::PathFrame start = path.GetFrameAtDistance(5.f);
            // The holder takes the sideways offset but not meshYOffset; that lift is found in the
            // vertices instead.
            ExpectNear(road.transform().position(), start.point + start.right * 0.5f, 1e-3f, "holder");
            const auto& bent = placer.BentMesh();
            ASSERT_NE(bent, nullptr);
            EXPECT_EQ(filter.mesh, bent);
            EXPECT_EQ(collider.sharedMesh(), bent);
            ASSERT_EQ(bent->positions.size(), reference->positions.size());
            EXPECT_EQ(bent->indices, reference->indices);
            // Each row's middle lies on the path at 5 + 2 z, offset sideways and lifted.
            for (int z = 0; z <= 10; ++z) {
                const float t = 5.f + 2.f * static_cast<float>(z);
                const engine::PathFrame f = path.GetFrameAtDistance(t);
                const glm::vec3 side = glm::normalize(glm::vec3(f.right.x, 0.f, f.right.z));
                // Vertices are relative to the holder, so its position is added to reach world
                // space. Adding the position alone is enough only while the holder has no rotation
                // or scale.
                const glm::vec3 middle = 0.5f * (bent->positions[2 * z] + bent->positions[2 * z + 1]) +
                                         road.transform().position();
                ExpectNear(middle, f.point + side * 0.5f + glm::vec3(0.f, 0.25f, 0.f), 2e-3f,
                           "row " + std::to_string(z));
                // The width stays 2 in every row: zScale stretches the strip along the path, not
                // across it.
                ExpectNear(bent->positions[2 * z + 1] - bent->positions[2 * z], side * 2.f, 2e-3f, "width");
                ExpectNear(bent->normals[2 * z], {0.f, 1.f, 0.f}, 1e-4f, "normal");
            }
            // What is drawn is what the hero runs on: the ground ray finds the bent road on the path.
            const glm::vec3 middleOfRoad = path.GetPointAtDistance(15.f);
            engine::RaycastHit hit;
            // The ray starts 10 above the path and is 20 long, so it ends 10 below and has room to
            // meet the road lifted by 0.25. Distance 15 is the row z = 5.
            ASSERT_TRUE(engine::Physics::Raycast(middleOfRoad + glm::vec3(0.f, 10.f, 0.f), {0.f, -1.f, 0.f},
                                                 20.f, engine::Physics::kAllLayers, hit));
            EXPECT_NEAR(hit.point.y, middleOfRoad.y + 0.25f, 1e-3f);
            // Past the mesh's far end (path distance 25) there is no road.
            const glm::vec3 beyond = path.GetPointAtDistance(28.f);
            EXPECT_FALSE(engine::Physics::Raycast(beyond + glm::vec3(0.f, 10.f, 0.f), {0.f, -1.f, 0.f}, 20.f,
                                                  engine::Physics::kAllLayers, hit));
        });
}

TEST_F(PathPlacerTest, RebuildingTheMeshMovesTheRoadTheHeroRunsOn) {
    engine::BezierPathComponent& path = StraightPath(100.f);
    engine::GameObject& road = engine::GameObject::Create("Road");
    auto& collider = road.AddComponent<engine::MeshCollider>();
    auto& placer = road.AddComponent<PathMeshPlacer>();
    placer.referenceMesh = Strip();
    // Only a collider is assigned here, no mesh filter, and the placer still builds its mesh.
    placer.meshCollider.Reset(&collider);
    world.Step();
    // Takes a copy of the pointer, not a reference, so the later comparison really sets the
    // earlier mesh against the current one.
    const auto first = placer.BentMesh();
    auto groundAt = [&](float distance) {
        engine::RaycastHit hit;
        return engine::Physics::Raycast(path.GetPointAtDistance(distance) + glm::vec3(0.f, 10.f, 0.f),
                                        {0.f, -1.f, 0.f}, 20.f, engine::Physics::kAllLayers, hit);
    };
    EXPECT_TRUE(groundAt(5.f));
    EXPECT_FALSE(groundAt(25.f));
    placer.distance = 20.f;
    // Changing the field is followed by an explicit rebuild, with no world step before the rays
    // below. The collider therefore has to answer with the new shape at once, losing the ground at
    // 5 and gaining it at 25.
    placer.UpdateMesh();
    EXPECT_EQ(placer.BentMesh(), first);  // rebuilt in place
    // The holder stays where it was placed; the vertices are relative to it.
    EXPECT_FALSE(groundAt(5.f));
    EXPECT_TRUE(groundAt(25.f));
}

}  // namespace
