/*
 * Bezier paths are built from points or anchors, queried by distance travelled, and compared with
 * shapes whose geometry is known: lines, circles, ramps, helices and closed loops. A query first
 * maps its distance into the path by the end mode, then yields a point and a frame of tangent, up
 * and right, where the up mode decides how up is carried along and bank rolls it. Queries loop by
 * default, so a distance equal to the length reads the start unless Clamp or Stop is passed. The
 * JSON tests cover refusal with a named field and lossless writing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"
#include "platform/path/BezierPath.h"
#include "support/Vectors.h"

using engine::BezierAnchor;
using engine::BezierPath;
using engine::EndMode;
using engine::PathUp;
using engine::Rotation;
using Json = nlohmann::ordered_json;

namespace {

using test::ExpectNear;

// Flat, turning left then right, with straight ends.
BezierPath SCurve() {
    // x swings to 8 and then to -8 while y stays 0, so the path bends both ways without giving up
    // a reason to leave world up.
    return BezierPath({{0, 0, 0}, {0, 0, 10}, {8, 0, 20}, {-8, 0, 35}, {0, 0, 45}, {0, 0, 55}});
}

// The ring starts at (0, 0, radius) and runs towards +x. The first point is not repeated at the
// end: passing true for closed adds the segment that joins the last point to it.
BezierPath Circle(float radius, int points) {
    std::vector<glm::vec3> ring;
    for (int i = 0; i < points; ++i) {
        const float a = 2.f * engine::Mathf::PI * float(i) / float(points);
        ring.push_back({radius * std::sin(a), 0.f, radius * std::cos(a)});
    }
    return BezierPath(ring, true);
}

TEST(BezierPath, AStraightLineIsMeasuredAndFollowedExactly) {
    // Unevenly spaced anchors: the handles and the table must not bunch the distances up.
    const BezierPath path({{0, 0, 0}, {0, 0, 2}, {0, 0, 20}});
    EXPECT_NEAR(path.length(), 20.f, 1e-4f);
    // The distances sit on and beside the anchor at 2 and on both ends. Since the line runs along
    // z from the origin, the expected z is the distance itself.
    for (float d : {0.f, 0.1f, 1.99f, 2.f, 7.3f, 13.75f, 19.9f, 20.f}) {
        const std::string at = "d = " + std::to_string(d);
        ExpectNear(path.GetPointAtDistance(d, EndMode::Clamp), {0, 0, d}, 1e-4f, at);
        EXPECT_EQ(path.GetTangentAtDistance(d, EndMode::Clamp), glm::vec3(0, 0, 1)) << at;
        ExpectNear(path.GetUpAtDistance(d, EndMode::Clamp), {0, 1, 0}, 1e-6f, at);
        ExpectNear(path.GetRightAtDistance(d, EndMode::Clamp), {1, 0, 0}, 1e-6f, at);
    }
}

TEST(BezierPath, AClosedRingIsAsLongAsItsCircle) {
    const float r = 10.f, circumference = 2.f * engine::Mathf::PI * r;
    const BezierPath smooth = Circle(r, 8);
    // Automatic handles only approximate a circle, so the length may be off by half a percent,
    // about 0.31 of 62.8.
    EXPECT_NEAR(smooth.length(), circumference, circumference * 0.005f);
    for (float d = 0.f; d < smooth.length(); d += 1.3f) {
        const glm::vec3 p = smooth.GetPointAtDistance(d);
        EXPECT_NEAR(glm::length(p), r, r * 0.01f) << "d = " << d;
        // On a circle about the origin the direction of travel is at right angles to the radius,
        // so the dot product should vanish.
        EXPECT_NEAR(glm::dot(glm::normalize(p), smooth.GetTangentAtDistance(d)), 0.f, 0.02f) << "d = " << d;
    }

    // Four anchors with the classic circle handles (4/3 tan(pi/8) of the radius).
    const float k = r * 4.f / 3.f * std::tan(engine::Mathf::PI / 8.f);
    std::vector<BezierAnchor> quarter;
    const glm::vec3 rim[] = {{0, 0, r}, {r, 0, 0}, {0, 0, -r}, {-r, 0, 0}};
    for (const glm::vec3& p : rim) {
        // Crossing world up with the radius gives the direction of travel: for (0, 0, r) it is +x,
        // towards the next anchor at (r, 0, 0). Swapping the operands would point the handles
        // backwards and put loops in the curve.
        const glm::vec3 along = glm::normalize(glm::cross(glm::vec3(0, 1, 0), p)) * k;
        // Handles are offsets from their anchor, not positions. The final false turns automatic
        // handles off, so these exact ones are kept.
        quarter.push_back({p, -along, along, 0.f, false});
    }
    const BezierPath exact(quarter, true);
    // The tolerance is ten times tighter than for the automatic handles, as this construction
    // follows a circle very closely.
    EXPECT_NEAR(exact.length(), circumference, circumference * 0.0005f);
    // Four anchors give four segments because the closing one counts; an open path would have
    // three.
    EXPECT_EQ(exact.segmentCount(), 4);
}

TEST(BezierPath, EndModesDecideWhatLiesBeyondTheEnds) {
    const BezierPath line({{0, 0, 0}, {0, 0, 20}});
    struct Case {
        EndMode mode;
        float distance, expectedZ;
    };
    // Loop adds or removes whole lengths of 20 until the distance falls in the range from 0 up to
    // but not including 20: 41 - 40 = 1, -43 + 60 = 17, and 20 itself becomes 0. Clamp and Stop
    // both give the nearer end's point. NaN is answered with the start.
    const Case cases[] = {
        {EndMode::Loop, 23.f, 3.f},     {EndMode::Loop, 41.f, 1.f},  {EndMode::Loop, -2.f, 18.f},
        {EndMode::Loop, -43.f, 17.f},   {EndMode::Loop, 20.f, 0.f},  {EndMode::Clamp, 23.f, 20.f},
        {EndMode::Clamp, -2.f, 0.f},    {EndMode::Stop, 23.f, 20.f}, {EndMode::Stop, -2.f, 0.f},
        {EndMode::Clamp, 12.5f, 12.5f}, {EndMode::Loop, NAN, 0.f},
    };
    for (const Case& c : cases) {
        const glm::vec3 p = line.GetPointAtDistance(c.distance, c.mode);
        EXPECT_NEAR(p.z, c.expectedZ, 1e-4f) << "mode " << int(c.mode) << " d = " << c.distance;
    }

    // On a loop the wrapped distance is the same place, frame and all.
    const BezierPath ring = Circle(6.f, 6);
    const float L = ring.length();
    for (float d : {3.f, 0.5f, 17.f}) {
        ExpectNear(ring.GetPointAtDistance(L + d), ring.GetPointAtDistance(d), 1e-3f,
                   "ahead " + std::to_string(d));
        ExpectNear(ring.GetPointAtDistance(-d), ring.GetPointAtDistance(L - d), 1e-3f,
                   "behind " + std::to_string(d));
        // Orientation is checked as well as position, since a frame could come back rolled at the
        // right place.
        EXPECT_LT(Rotation::Angle(ring.GetRotationAtDistance(L + d), ring.GetRotationAtDistance(d)), 0.05f);
    }
}

TEST(BezierPath, RotationLooksAlongTheTangentWithUpStayingWorldUpOnFlatGround) {
    BezierPath path = SCurve();
    // On level ground neither mode has a reason to tilt up, so both must meet the same
    // expectations. They differ only once a path climbs and turns together.
    for (PathUp mode : {PathUp::World, PathUp::Minimising}) {
        path.SetUpMode(mode);
        for (float d = 0.f; d <= path.length(); d += 0.7f) {
            const std::string at = "mode " + std::to_string(int(mode)) + ", d = " + std::to_string(d);
            const glm::quat q = path.GetRotationAtDistance(d);
            const glm::vec3 tangent = path.GetTangentAtDistance(d);
            // The rotation and the separate direction queries must describe one frame, so the axes
            // are taken back out of the quaternion and compared one by one.
            ExpectNear(Rotation::Forward(q), tangent, 1e-5f, at);
            ExpectNear(Rotation::Up(q), path.GetUpAtDistance(d), 1e-5f, at);
            ExpectNear(Rotation::Right(q), path.GetRightAtDistance(d), 1e-5f, at);
            ExpectNear(path.GetUpAtDistance(d), {0, 1, 0}, 1e-4f, at);
            EXPECT_NEAR(glm::length(tangent), 1.f, 1e-5f) << at;
        }
    }
    // It does turn: left of the start at the first bend, right of it at the second.
    EXPECT_GT(path.GetPointAtDistance(20.f).x, 4.f);
    EXPECT_LT(path.GetPointAtDistance(40.f).x, -4.f);
}

TEST(BezierPath, ASlopePitchesTheTangentAndTiltsUpBack) {
    const BezierPath ramp({{0, 0, 0}, {0, 10, 10}});
    // World up is leaned back until it is square to the slope: (0, 1, -1) and (0, 1, 1) have a dot
    // product of 0.
    const glm::vec3 up45 = glm::normalize(glm::vec3(0, 1, -1));
    ExpectNear(ramp.GetTangentAtDistance(5.f), glm::normalize(glm::vec3(0, 1, 1)), 1e-5f, "tangent");
    ExpectNear(ramp.GetUpAtDistance(5.f), up45, 1e-5f, "up");
    ExpectNear(ramp.GetRightAtDistance(5.f), {1, 0, 0}, 1e-5f, "right");
    // Climbing is a negative pitch about +x.
    const glm::vec3 euler = Rotation::ToEuler(ramp.GetRotationAtDistance(5.f));
    // The pitch is -45, which ToEuler reports in the range from 0 to 360 as 315.
    EXPECT_NEAR(euler.x, 315.f, 1e-3f);
    // An angle near zero may come back as 0.0001 or as 359.9999. Adding 1 before taking the
    // remainder brings both close to 1, so one comparison serves for either.
    EXPECT_NEAR(std::fmod(euler.y + 1.f, 360.f), 1.f, 1e-3f);
    EXPECT_NEAR(std::fmod(euler.z + 1.f, 360.f), 1.f, 1e-3f);

    // A hill: level, up, level again; up leans back only while climbing.
    const BezierPath hill({{0, 0, 0}, {0, 0, 10}, {0, 4, 20}, {0, 4, 30}});
    // The middle stretch rises 4 over a run of 10, a slope whose unit tangent has a y of about
    // 0.37, well above the bound.
    EXPECT_GT(hill.GetTangentAtDistance(hill.length() * 0.5f).y, 0.2f);
    ExpectNear(hill.GetUpAtDistance(0.f), {0, 1, 0}, 1e-4f, "hill start");
    ExpectNear(hill.GetUpAtDistance(hill.length()), {0, 1, 0}, 1e-4f, "hill end");
}

// A helix climbs while it turns: the case where the two up modes part.
BezierPath Helix(PathUp mode) {
    // Thirteen points 30 degrees apart make one full turn of radius 10 that rises 0.8 a step, 9.6
    // in all.
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 12; ++i) {
        const float a = float(i) * engine::Mathf::PI / 6.f;
        points.push_back({10.f * std::sin(a), 0.8f * float(i), 10.f * std::cos(a)});
    }
    BezierPath path(points);
    path.SetUpMode(mode);
    return path;
}

TEST(BezierPath, TheMinimisingFrameDoesNotTwistAndTheWorldFrameDoesNotRoll) {
    const BezierPath minimising = Helix(PathUp::Minimising);
    const BezierPath world = Helix(PathUp::World);
    // Half the width of the central difference used below to estimate how fast up changes per unit
    // of distance.
    const float h = 0.05f;
    float worldTwist = 0.f;
    // The walk keeps 1 unit away from both ends, so d - h and d + h stay on the path and never
    // wrap round to the far end of an open helix.
    for (float d = 1.f; d < minimising.length() - 1.f; d += 0.9f) {
        const std::string at = "d = " + std::to_string(d);
        // A rotation-minimising up changes only along the tangent, never towards the side.
        const glm::vec3 dUp =
            (minimising.GetUpAtDistance(d + h) - minimising.GetUpAtDistance(d - h)) / (2.f * h);
        EXPECT_NEAR(glm::dot(dUp, minimising.GetRightAtDistance(d)), 0.f, 2e-3f) << at;
        const glm::vec3 dWorld = (world.GetUpAtDistance(d + h) - world.GetUpAtDistance(d - h)) / (2.f * h);
        // The largest sideways change of the world-up frame is kept. It must exceed 5e-3 after the
        // loop, above the 2e-3 allowed to the minimising frame, or the helix would not tell the
        // two modes apart.
        worldTwist = std::max(worldTwist, std::fabs(glm::dot(dWorld, world.GetRightAtDistance(d))));
        // World up: the side direction stays level whatever the path does.
        EXPECT_NEAR(world.GetRightAtDistance(d).y, 0.f, 1e-5f) << at;
        // Each step rises 0.8 over an arc of about 5.24, so up leans back with a y of about 0.988,
        // just over this bound.
        EXPECT_GT(world.GetUpAtDistance(d).y, 0.98f) << at;
    }
    EXPECT_GT(worldTwist, 5e-3f);
}

TEST(BezierPath, AClimbingTurnLeavesTheRoadLevelAfterIt) {
    // Level, then up 6 units through a quarter turn, then level again.
    const std::vector<glm::vec3> points = {{0, 0, 0},   {0, 0, 10},  {0, 3, 20},
                                           {10, 6, 30}, {20, 6, 30}, {30, 6, 30}};
    const BezierPath road(points);
    EXPECT_EQ(road.upMode(), PathUp::World);
    // One unit before the end lies on the last level leg, and stopping short of the full length
    // keeps the default Loop from answering with the start.
    const float end = road.length() - 1.f;
    ExpectNear(road.GetUpAtDistance(end), {0, 1, 0}, 1e-5f, "up after the bend");
    // The last leg heads along +x. Right is +x when heading along +z, so after the quarter turn it
    // is -z.
    ExpectNear(road.GetRightAtDistance(end), {0, 0, -1}, 1e-4f, "right after the bend");
    // Carried without twist the frame comes out of the same bend rolled; that is why roads do
    // not use it.
    BezierPath carried(points);
    carried.SetUpMode(PathUp::Minimising);
    // The arc cosine of the dot product of two unit vectors is the angle between them, here the
    // tilt away from world up. Asking for more than 10 degrees makes sure this road really
    // separates the modes.
    EXPECT_GT(glm::degrees(std::acos(glm::dot(carried.GetUpAtDistance(end), glm::vec3(0, 1, 0)))), 10.f);
}

TEST(BezierPath, AClosedLoopThatClimbsHasNoSeamInItsFrame) {
    // A stadium that climbs round the far bend and drops along the straights: a frame carried
    // round it without twist comes back turned by some 17 degrees.
    std::vector<glm::vec3> points;
    // The angle runs from -90 to 90 degrees, so x goes from -10 to 10 round z = 30 while y climbs
    // from 3 to 6.
    for (int i = 0; i <= 6; ++i) {
        const float a = engine::Mathf::PI * (float(i) / 6.f - 0.5f);
        points.push_back({10.f * std::sin(a), 3.f + 3.f * float(i) / 6.f, 20.f + 10.f * std::cos(a)});
    }
    // The angle continues from 90 to 270 degrees, taking x back from 10 to -10 round z = -30 with
    // y at 0.
    for (int i = 0; i <= 6; ++i) {
        const float a = engine::Mathf::PI * (float(i) / 6.f + 0.5f);
        points.push_back({10.f * std::sin(a), 0.f, -20.f + 10.f * std::cos(a)});
    }
    for (PathUp mode : {PathUp::Minimising, PathUp::World}) {
        BezierPath loop(points, true);
        loop.SetUpMode(mode);
        const float L = loop.length();
        // The frame is read just short of L, because L itself wraps to 0 and would compare the
        // start with itself.
        EXPECT_LT(Rotation::Angle(loop.GetRotationAtDistance(L - 1e-3f), loop.GetRotationAtDistance(0.f)),
                  0.2f)
            << "mode " << int(mode);
        float worst = 0.f;
        // The last d + 0.25 passes L and wraps, so the step across the seam is measured too. Plain
        // turning on an arc of radius 10 accounts for about 1.4 degrees per step, which leaves
        // room under the limit while a sudden correction would break it.
        for (float d = 0.f; d < L; d += 0.25f)
            worst = std::max(
                worst, Rotation::Angle(loop.GetRotationAtDistance(d), loop.GetRotationAtDistance(d + 0.25f)));
        EXPECT_LT(worst, 5.f) << "mode " << int(mode);
    }
}

TEST(BezierPath, BankRollsTheFrameAboutTheTangentAndEasesBetweenAnchors) {
    // Only the positions are given and the remaining anchor fields keep their defaults. The line
    // is straight and level, so a roll can come from nothing but the bank.
    std::vector<BezierAnchor> anchors = {{{0, 0, 0}}, {{0, 0, 10}}, {{0, 0, 20}}};
    anchors[1].bank = 30.f;
    const BezierPath path(anchors);
    auto roll = [&](float d) {
        float z = Rotation::ToEuler(path.GetRotationAtDistance(d)).z;
        // Angles above 180 are shifted to negative ones, so a roll of -0.001 that is reported as
        // 359.999 still compares as close to zero.
        return z > 180.f ? z - 360.f : z;
    };
    EXPECT_NEAR(roll(0.f), 0.f, 1e-3f);
    EXPECT_NEAR(roll(10.f), 30.f, 1e-2f);
    // Halfway between banks of 0 and 30 a symmetric ease gives 15. The tolerance is wide because
    // only the middle of the ease is being placed, not its exact shape.
    EXPECT_NEAR(roll(5.f), 15.f, 0.5f);
    EXPECT_NEAR(roll(20.f), 0.f, 1e-3f);
    // The point itself does not move.
    ExpectNear(path.GetPointAtDistance(10.f), {0, 0, 10}, 1e-4f, "banked point");
    ExpectNear(path.GetTangentAtDistance(10.f), {0, 0, 1}, 1e-6f, "banked tangent");
}

TEST(BezierPath, HandlesOfZeroLengthMakeCornersThatStillHaveDirections) {
    std::vector<BezierAnchor> corners = {{{0, 0, 0}}, {{0, 0, 10}}, {{10, 0, 10}}};
    // With automatic handles off, both handles keep zero length. The cubic's derivative is then
    // zero at each anchor, so normalising it there would divide by zero and the direction has to
    // be found another way.
    for (BezierAnchor& a : corners) a.autoHandles = false;
    const BezierPath path(corners);
    EXPECT_NEAR(path.length(), 20.f, 1e-4f);
    // The first leg uses up 10 of the 15 units, and the other 5 run along +x from (0, 0, 10).
    ExpectNear(path.GetPointAtDistance(15.f), {5, 0, 10}, 1e-3f, "second leg");
    ExpectNear(path.GetTangentAtDistance(0.f), {0, 0, 1}, 1e-5f, "start");
    ExpectNear(path.GetTangentAtDistance(path.length(), EndMode::Clamp), {1, 0, 0}, 1e-5f, "end");
    // The distances cover both ends, the corner itself and a hair to either side of it, where the
    // vanishing derivative would show first.
    for (float d : {0.f, 9.999f, 10.f, 10.001f, 20.f}) {
        EXPECT_NEAR(glm::length(path.GetTangentAtDistance(d, EndMode::Clamp)), 1.f, 1e-5f) << d;
        ExpectNear(path.GetUpAtDistance(d, EndMode::Clamp), {0, 1, 0}, 1e-4f, "up at " + std::to_string(d));
    }
    // A last anchor a hair from the one before, far along a long path: its table steps are too
    // short for float distances to tell apart.
    const BezierPath hair({{0, 0, 0}, {0, 0, 500}, {0, 0, 500.00002f}});
    // Near 500 neighbouring floats lie about 0.00003 apart, so the last segment is a single float
    // step long. Dividing by the difference of two table distances there could mean dividing by
    // zero, and the finite checks would catch the result.
    for (EndMode mode : {EndMode::Clamp, EndMode::Loop}) {
        const engine::PathFrame f = hair.GetFrameAtDistance(hair.length(), mode);
        EXPECT_TRUE(std::isfinite(f.point.z) && std::isfinite(f.up.y) && std::isfinite(f.rotation.w))
            << int(mode);
    }
    EXPECT_NEAR(hair.GetPointAtDistance(hair.length(), EndMode::Clamp).z, 500.f, 1e-3f);
    // Auto handles with no smoothness are the same polyline.
    EXPECT_NEAR(BezierPath({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, false, 0.f).length(), 20.f, 1e-4f);
}

TEST(BezierPath, AnEmptyOrOnePointPathAnswersWithoutFailing) {
    // With no points there is still a usable answer: length 0, the origin, and +z as the
    // direction, so callers need no special case.
    const BezierPath none;
    EXPECT_EQ(none.length(), 0.f);
    EXPECT_EQ(none.GetPointAtDistance(5.f), glm::vec3(0.f));
    EXPECT_EQ(none.GetTangentAtDistance(5.f), glm::vec3(0, 0, 1));
    const BezierPath one({{1, 2, 3}});
    // A single point has no length to wrap or clamp against. Any distance, negative ones included,
    // gives the point itself with up as world up.
    EXPECT_EQ(one.GetPointAtDistance(-4.f), glm::vec3(1, 2, 3));
    EXPECT_EQ(one.GetFrameAtDistance(3.f).up, glm::vec3(0, 1, 0));
    EXPECT_EQ(one.GetClosestDistance({9, 9, 9}), 0.f);
}

TEST(BezierPath, TheClosestDistanceFindsThePointItCameFrom) {
    // One open flat path, one closed ring and one open climb, so the search meets both bends, a
    // seam and changing height.
    const BezierPath paths[] = {SCurve(), Circle(8.f, 7), Helix(PathUp::Minimising)};
    for (const BezierPath& path : paths) {
        const float L = path.length();
        for (float d = 0.f; d < L; d += 1.7f) {
            // Off to the side and a little above: still nearest to the same spot.
            const glm::vec3 q = path.GetPointAtDistance(d) + path.GetRightAtDistance(d) * 0.4f +
                                path.GetUpAtDistance(d) * 0.2f;
            // The offset lies in the plane square to the tangent and is small beside the bends, so
            // the nearest point on the path remains the one at d.
            float found = path.GetClosestDistance(q);
            // On a closed path the start and the end are the same place, so for d = 0 a result
            // such as L - 0.001 is just as good. Subtracting L turns it into -0.001 for the
            // comparison.
            if (path.closed() && found > L - 1.f && d < 1.f) found -= L;
            EXPECT_NEAR(found, d, 2e-3f) << "path of length " << L;
        }
    }
    const BezierPath line({{0, 0, 0}, {0, 0, 20}});
    // Query points beyond an open end get that end's distance: z = -5 gives 0 here, and z = 25
    // gives 20 below.
    EXPECT_NEAR(line.GetClosestDistance({3, 1, -5}), 0.f, 1e-5f);
    EXPECT_NEAR(line.GetClosestDistance({3, 1, 25}), 20.f, 1e-4f);
}

TEST(BezierPath, AFinerTableAgreesWithTheDefaultOne) {
    BezierPath fine = SCurve();
    // The spacing sets how densely the distance table samples the curve, so a small value serves
    // as the reference for the other two.
    fine.SetSpacing(0.05f);
    BezierPath coarse = SCurve();
    coarse.SetSpacing(4.f);
    const BezierPath normal = SCurve();
    EXPECT_NEAR(normal.length(), fine.length(), 1e-3f);
    // The length must stay accurate even with samples 4 units apart. Points at a given distance
    // are allowed to be 0.05 off, since the position between two samples is interpolated.
    EXPECT_NEAR(coarse.length(), fine.length(), 1e-3f);
    for (float d = 0.f; d < fine.length(); d += 2.3f) {
        ExpectNear(normal.GetPointAtDistance(d), fine.GetPointAtDistance(d), 1e-3f,
                   "default " + std::to_string(d));
        ExpectNear(coarse.GetPointAtDistance(d), fine.GetPointAtDistance(d), 0.05f,
                   "coarse " + std::to_string(d));
    }
}

// --- JSON ---------------------------------------------------------------------------------

TEST(BezierPathJson, BadInputIsRefusedWithTheFieldNamed) {
    struct Case {
        std::string text;
        std::string error;  // the message starts with this
    };
    // Points a long way apart at the finest spacing: each segment asks for the most steps it may.
    std::string farApart = R"({"spacing": 0.001, "points": [)";
    // Twenty points alternating between z = 0 and z = 1e6 make 19 segments. At a spacing of 0.001
    // each would want a billion steps, so each is held to 65536, and 19 * 65536 = 1245184 is the
    // total named in the expected message.
    for (int i = 0; i < 20; ++i) farApart += std::string(i ? "," : "") + (i % 2 ? "[0,0,1e6]" : "[0,0,0]");
    farApart += "]}";
    // The texts are all well-formed JSON, so a refusal comes from FromJson and not from the
    // parser. Messages begin with the place of the fault: points[0][2] is the z of the first
    // point, and handles[1][1][1] is the y of the second point's out handle.
    const Case cases[] = {
        {R"([[0,0,0],[0,0,1]])", "path: expected an object"},
        {R"({"closed": false})", "points: missing"},
        {R"({"points": {"a": 1}})", "points: expected an array"},
        {R"({"points": [[0,0,0]]})", "points: a path needs at least two points, got 1"},
        {R"({"points": [[0,0,0],[0,1]]})", "points[1]: expected an array of 3 numbers, not 2"},
        {R"({"points": [[0,0,0],[0,1,2,3]]})", "points[1]: expected an array of 3 numbers, not 4"},
        {R"({"points": [[0,0,"x"],[0,0,1]]})", "points[0][2]: expected a number, not a string"},
        {R"({"points": [[0,0,0],[0,0,1e300]]})", "points[1][2]: the number is out of range"},
        {R"({"points": [[0,0,0], 7]})", "points[1]: expected [x, y, z] or"},
        {R"({"points": [[0,0,0],{"in":[0,0,1]}]})", "points[1].position: missing"},
        {R"({"points": [[0,0,0],{"position":[0,0,5],"in":[0,null,1]}]})",
         "points[1].in[1]: expected a number, not null"},
        {R"({"points": [[0,0,0],{"position":[0,0,5],"out":[1]}]})",
         "points[1].out: expected an array of 3 numbers, not 1"},
        {R"({"points": [{"position":[0,0,0],"bank":"steep"},[0,0,5]]})",
         "points[0].bank: expected a number, not a string"},
        {R"({"closed": "yes", "points": [[0,0,0],[0,0,5]]})", "closed: expected a boolean, not a string"},
        {R"({"smoothness": -1, "points": [[0,0,0],[0,0,5]]})", "smoothness: expected 0 to 4"},
        // Handles that long overflow to infinity and the step count to NaN.
        {R"({"smoothness": 3e38, "points": [[0,0,0],[0,0,5],[0,0,10]]})", "smoothness: expected 0 to 4"},
        {farApart, "spacing: the path would need 1245184 samples, more than the 1048576 allowed"},
        {R"({"spacing": 0, "points": [[0,0,0],[0,0,5]]})", "spacing: expected 0.001 or more"},
        {R"({"up": "sky", "points": [[0,0,0],[0,0,5]]})", "up: expected \"world\" or \"minimising\""},
        {R"({"points": [[0,0,0],[0,0,5]], "handles": [[[0,0,0],[0,0,1]]]})",
         "handles: expected one [in, out] per point (2)"},
        {R"({"points": [[0,0,0],[0,0,5]], "handles": [[[0,0,0],[0,0,1]], [[0,0,0]]]})",
         "handles[1]: expected [in, out]"},
        {R"({"points": [[0,0,0],[0,0,5]], "handles": [[[0,0,0],[0,0,1]], [[0,0,0],[0,"a",0]]]})",
         "handles[1][1][1]: expected a number"},
        {R"({"points": [[0,0,0],{"position":[0,0,5],"in":[0,0,-1]}], "handles": [[[0,0,0],[0,0,1]], [[0,0,0],[0,0,0]]]})",
         "handles[1]: point 1 already has its own handles"},
        {R"({"points": [[2,2,2],[2,2,2],[2,2,2]]})", "points: the path has no length"},
        // A misspelt key would quietly become its default.
        {R"({"point": [[0,0,0],[0,0,5]]})", "point: unknown field"},
        {R"({"points": [[0,0,0],{"position":[0,0,5],"bnak":10}]})", "points[1].bnak: unknown field"},
    };
    for (const Case& c : cases) {
        // The path starts with a length of 42, which no case would produce, so a partly applied
        // read shows up as a changed length.
        BezierPath path({{0, 0, 0}, {0, 0, 42}});
        std::string error;
        EXPECT_FALSE(BezierPath::FromJson(Json::parse(c.text), path, error)) << c.text.substr(0, 200);
        // rfind with start position 0 can match only at the very beginning, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "\n  got: " << error;
        EXPECT_NEAR(path.length(), 42.f, 1e-4f) << "a refused file must leave the path as it was: " << c.text;
    }
}

TEST(BezierPathJson, AllPointFormsReadAndWriteBackTheSamePath) {
    // The four points use the four ways to write one: a bare position, a bank without handles, a
    // single handle, and both handles.
    const Json source = Json::parse(R"({
        "closed": true,
        "smoothness": 0.4,
        "up": "minimising",
        "points": [
            [0, 0, 0],
            {"position": [10, 1, 10], "bank": 12.5},
            {"position": [0, 2, 20], "out": [-3, 0, 0]},
            {"position": [-10, 0, 10], "in": [0, 0, 4], "out": [0, 0, -4]}
        ]
    })");
    BezierPath path;
    std::string error;
    ASSERT_TRUE(BezierPath::FromJson(source, path, error)) << error;
    EXPECT_TRUE(path.closed());
    EXPECT_EQ(path.upMode(), PathUp::Minimising);
    // Four points give four segments only because the path is closed, so this also shows that the
    // flag took effect.
    EXPECT_EQ(path.segmentCount(), 4);
    EXPECT_FLOAT_EQ(path.anchors()[1].bank, 12.5f);
    // One handle given: the other mirrors it.
    EXPECT_EQ(path.anchors()[2].inHandle, glm::vec3(3, 0, 0));
    // A bare position leaves the handles automatic, while giving them switches that off. The
    // anchor must remember which it was, or writing would freeze computed handles into the file.
    EXPECT_TRUE(path.anchors()[0].autoHandles);
    EXPECT_FALSE(path.anchors()[3].autoHandles);

    const Json written = path.ToJson();
    EXPECT_TRUE(written["points"][0].is_array()) << "a plain point stays plain: " << written.dump();
    EXPECT_FALSE(written["points"][1].contains("in")) << "automatic handles stay automatic";
    BezierPath again;
    ASSERT_TRUE(BezierPath::FromJson(written, again, error)) << error;
    // Writing what was just read must give the same JSON, which covers the fields that are not
    // compared one by one.
    EXPECT_EQ(again.ToJson(), written);
    EXPECT_NEAR(again.length(), path.length(), 1e-5f);
    for (float d = 0.f; d < path.length(); d += 3.1f) {
        ExpectNear(again.GetPointAtDistance(d), path.GetPointAtDistance(d), 1e-5f,
                   "d = " + std::to_string(d));
        // Bank and up mode do not move any point, so only comparing rotations shows that they
        // survived the trip.
        EXPECT_LT(Rotation::Angle(again.GetRotationAtDistance(d), path.GetRotationAtDistance(d)), 1e-2f);
    }

    // The parallel "handles" list is the same as handles written in the points.
    const Json listed =
        Json::parse(R"({"points": [[0,0,0],[0,0,10]], "handles": [[[0,0,0],[5,0,0]], [[-5,0,0],[0,0,0]]]})");
    const Json inline_ = Json::parse(R"({"points": [{"position":[0,0,0],"in":[0,0,0],"out":[5,0,0]},
                                                    {"position":[0,0,10],"in":[-5,0,0],"out":[0,0,0]}]})");
    BezierPath a, b;
    ASSERT_TRUE(BezierPath::FromJson(listed, a, error)) << error;
    ASSERT_TRUE(BezierPath::FromJson(inline_, b, error)) << error;
    // The straight distance is 10, and handles pulling to +x and then from -x bend the path into a
    // longer S. Without this check the comparison below would also pass if both forms had ignored
    // their handles.
    EXPECT_GT(a.length(), 10.5f);
    EXPECT_EQ(a.ToJson(), b.ToJson());
}

}  // namespace
