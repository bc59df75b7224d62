/*
 * Checks that a mesh bent along a Bezier path lands where the path's own frames say it should.
 * Each test builds a path and a straight source mesh, bends the mesh with a set of options, and
 * compares the result vertex by vertex or by its bounds. The comparison relies on bent vertices
 * keeping the source's order, so an index found in the source also finds the moved vertex. A
 * mesh's z becomes distance along the path, while x and y become offsets across it and above it.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <map>
#include <string>
#include <utility>

#include "platform/path/BezierPath.h"
#include "platform/path/PathMeshBender.h"
#include "platform/render/Mesh.h"

using engine::BezierAnchor;
using engine::BezierPath;
using engine::EndMode;
using engine::Mesh;
using engine::PathMeshBender;

namespace {

// The points lie at y 0 and swing to x 8 and then x -8, so the curve turns both ways while its up
// stays vertical.
BezierPath BentSCurve() {
    return BezierPath({{0, 0, 0}, {0, 0, 10}, {8, 0, 20}, {-8, 0, 35}, {0, 0, 45}, {0, 0, 55}});
}

// The edge vertices of a strip built by Mesh::Plane, paired by their z: left (x < 0) and right.
std::map<float, std::pair<std::size_t, std::size_t>> EdgePairs(const Mesh& strip) {
    // Keyed by exact float z, which works because the vertices of one row share the same value. A
    // vertex at x 0, as in a strip two cells wide, belongs to neither edge and is skipped.
    std::map<float, std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < strip.positions.size(); ++i) {
        const glm::vec3& p = strip.positions[i];
        if (p.x < 0.f) pairs[p.z].first = i;
        if (p.x > 0.f) pairs[p.z].second = i;
    }
    return pairs;
}

TEST(PathMeshBender, AFlatStripKeepsItsWidthAlongAnSCurve) {
    const BezierPath path = BentSCurve();
    const auto strip = Mesh::Plane(4.f, 40.f, 2, 80);  // x -2..2, z -20..20
    // The strip is 40 long and so is the stretch from 5 to 45, so z maps to distance without
    // stretching: z -20 lands at 5, z 0 at 25 and z 20 at 45.
    const PathMeshBender::Options options = PathMeshBender::Between(*strip, 5.f, 45.f);
    const auto road = PathMeshBender::Bend(path, *strip, options);

    std::string error;
    ASSERT_TRUE(road->Validate(error)) << error;
    const auto pairs = EdgePairs(*strip);
    // 80 cells along the length make 81 rows.
    ASSERT_EQ(pairs.size(), 81u);
    for (const auto& [z, edge] : pairs) {
        const glm::vec3 left = road->positions[edge.first], right = road->positions[edge.second];
        const float d = 5.f + (z + 20.f);
        EXPECT_NEAR(glm::length(right - left), 4.f, 1e-4f) << "z = " << z;
        const glm::vec3 middle = (left + right) * 0.5f, centre = path.GetPointAtDistance(d);
        EXPECT_LE(glm::length(middle - centre), 1e-4f) << "z = " << z;
        // Across the path, not along it.
        EXPECT_NEAR(glm::dot(glm::normalize(right - left), path.GetTangentAtDistance(d)), 0.f, 1e-5f)
            << "z = " << z;
        EXPECT_NEAR(road->normals[edge.first].y, 1.f, 1e-5f) << "z = " << z;
    }
    // Bending moves vertices but leaves the triangles and texture coordinates as they were.
    EXPECT_EQ(road->indices, strip->indices);
    EXPECT_EQ(road->uvs, strip->uvs);
}

TEST(PathMeshBender, HeightAndOffsetsFollowTheFrameAndNormalsTurnWithIt) {
    // A ramp: the piece's up is the ramp's up, so a box stays square on it.
    const BezierPath ramp({{0, 0, 0}, {0, 10, 10}});
    const auto box = Mesh::Box({2.f, 1.f, 2.f});
    PathMeshBender::Options options;
    options.distance = 5.f;
    options.offset = 1.f;
    options.heightOffset = 0.5f;
    options.origin = {0.f, 1.f, 0.f};
    const auto bent = PathMeshBender::Bend(ramp, *box, options);
    for (std::size_t i = 0; i < box->positions.size(); ++i) {
        const glm::vec3& v = box->positions[i];
        const engine::PathFrame f = ramp.GetFrameAtDistance(5.f + v.z);
        // The offsets are applied in the path's frame, but origin is subtracted afterwards along
        // the world axes. A vertex at (1, 0.5, 1) takes the frame at distance 6, goes 2 along
        // right and 1 along up, then drops 1 in world y.
        const glm::vec3 expected = f.point + f.right * (v.x + 1.f) + f.up * (v.y + 0.5f) - glm::vec3(0, 1, 0);
        EXPECT_LE(glm::length(bent->positions[i] - expected), 1e-4f) << i;
        const glm::vec3& n = box->normals[i];
        // Normals are only rotated into the frame; the offsets and the origin do not touch them.
        const glm::vec3 turned = f.right * n.x + f.up * n.y + f.tangent * n.z;
        EXPECT_LE(glm::length(bent->normals[i] - turned), 1e-5f) << i;
    }

    // zScale: ten units of mesh over twenty of path.
    const BezierPath line({{0, 0, 0}, {0, 0, 100}});
    auto rail = Mesh::Plane(1.f, 10.f);
    for (auto& p : rail->positions) p.z += 5.f;  // z 0..10
    PathMeshBender::Options stretched;
    stretched.distance = 30.f;
    // Distance is 30 + 2 * z, so z 0 lands at 30 and z 10 at 50.
    stretched.zScale = 2.f;
    const auto long_ = PathMeshBender::Bend(line, *rail, stretched);
    EXPECT_NEAR(long_->bounds().min().z, 30.f, 1e-4f);
    EXPECT_NEAR(long_->bounds().max().z, 50.f, 1e-4f);
    EXPECT_NEAR(long_->normals[0].y, 1.f, 1e-5f);
}

TEST(PathMeshBender, LevelPlacementIgnoresBankWhileTheFrameRollsWithIt) {
    std::vector<BezierAnchor> anchors = {{{0, 0, 0}}, {{0, 0, 10}}, {{0, 0, 20}}};
    anchors[1].bank = 20.f;
    const BezierPath banked(anchors);
    const auto strip = Mesh::Plane(4.f, 20.f, 1, 20);
    // z runs from -10 to 10 over distances 0 to 20, which puts the row at z 0 on the middle
    // anchor, at distance 10.
    PathMeshBender::Options options = PathMeshBender::Between(*strip, 0.f, 20.f);
    const auto rolled = PathMeshBender::Bend(banked, *strip, options);
    options.level = true;
    const auto level = PathMeshBender::Bend(banked, *strip, options);
    for (const auto& [z, edge] : EdgePairs(*strip)) {
        if (z != 0.f) continue;  // the middle anchor, where the bank is full
        const glm::vec3 left = rolled->positions[edge.first], right = rolled->positions[edge.second];
        // A positive bank raises the right edge: over a width of 4 at 20 degrees, by about 1.37.
        EXPECT_NEAR(right.y - left.y, 4.f * std::sin(glm::radians(20.f)), 1e-3f);
        EXPECT_NEAR(level->positions[edge.first].y, level->positions[edge.second].y, 1e-5f);
        // The dropped height is not made up for: the piece is narrower by the bank's cosine.
        EXPECT_NEAR(glm::length(level->positions[edge.second] - level->positions[edge.first]),
                    4.f * std::cos(glm::radians(20.f)), 1e-3f);
        EXPECT_NEAR(level->normals[edge.first].y, 1.f, 1e-5f);
    }
}

TEST(PathMeshBender, RebendingIntoTheSameMeshReusesItsArrays) {
    const BezierPath path = BentSCurve();
    const auto strip = Mesh::Plane(4.f, 20.f, 2, 40);
    Mesh road;
    PathMeshBender::Bend(path, *strip, PathMeshBender::Between(*strip, 0.f, 20.f), road);
    // The addresses stay equal only if the second bend does not reallocate. Both bends use the
    // same strip, so the vertex count does not change.
    const glm::vec3* positions = road.positions.data();
    const glm::vec3* normals = road.normals.data();
    const auto firstVersion = road.version();
    PathMeshBender::Bend(path, *strip, PathMeshBender::Between(*strip, 20.f, 40.f), road);
    EXPECT_EQ(road.positions.data(), positions);
    EXPECT_EQ(road.normals.data(), normals);
    // Since the arrays stay in place, the version is what tells the new shape from the old one.
    EXPECT_NE(road.version(), firstVersion);
    // The strip's first vertex is its left edge at the low z end, x -2 and z -10, which the second
    // bend puts at distance 20.
    EXPECT_LE(glm::length(road.positions.front() -
                          (path.GetPointAtDistance(20.f) + path.GetRightAtDistance(20.f) * -2.f)),
              1e-3f);
}

}  // namespace
