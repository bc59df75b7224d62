/*
 * Casts rays and overlap spheres into small scenes and compares the hits with values that can be
 * worked out by hand. Most tests place colliders, send the same downward ray through Ground and
 * check the RaycastHit it fills in. Physics is rarely stepped here, so a move, rescale, mesh edit
 * or disabling done between two queries has to reach the next query without a step. The scenes
 * come from the shared fixture, except in one test that starts without a physics world to show
 * that queries then find nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Rotation.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "support/PhysicsFixture.h"

using namespace engine;

namespace {

// Absolute slack for points, distances and normal components alike; the rounded shapes are given
// twice as much.
constexpr float kTol = 1e-3f;
const glm::vec3 kDown(0, -1, 0);

// Checks each axis on its own, so a failure shows which one is off, and lets the calling test go
// on. Failures are reported at these lines, not at the caller's.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// The ground ray of path movement: from 10 above the probed point, 100 down.
bool Ground(const glm::vec3& at, RaycastHit& hit, std::uint32_t mask = Physics::kAllLayers) {
    // Callers pass y 0, so the ray runs from y 10 to y -90 and hit.distance equals 10 minus the
    // height struck. A collider wholly above y 10 would go unseen.
    return Physics::Raycast(at + glm::vec3(0, 10, 0), kDown, 100.f, mask, hit);
}

class RaycastTest : public test::PhysicsTest {};

TEST_F(RaycastTest, RayDownOntoABoxGivesPointNormalDistanceAndCollider) {
    // The box is centred on the origin, so its top is at y 0.5 and its sides at x and z of plus or
    // minus 2; the probe at (1, -1.5) is well inside them.
    BoxCollider& ground = AddBox("ground", {0, 0, 0}, {4, 1, 4});
    RaycastHit hit;
    ASSERT_TRUE(Ground({1, 0, -1.5f}, hit));
    ExpectNear(hit.point, {1, 0.5f, -1.5f});
    ExpectNear(hit.normal, {0, 1, 0});
    // From y 10 down to the top at 0.5 is 9.5.
    EXPECT_NEAR(hit.distance, 9.5f, kTol);
    EXPECT_EQ(hit.collider, &ground);
    // The box has no Rigidbody on it or above it, so the hit names a collider but no body.
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RaycastTest, RayDownOntoASlopedMeshRoadGivesTheSurfaceAndItsNormal) {
    auto& road = GameObject::Create("road").AddComponent<MeshCollider>();
    // A strip 20 long and 4 wide in 10 segments, rising 0.1 for each unit of z. Placed at x 5 it
    // covers x 3 to 7, which is why a probe at 5.5 hits and one at 7.1 misses.
    road.SetSharedMesh(test::Strip(
        20.f, 4.f, 10, [](float z) { return 0.1f * z; }, [](float) { return 0.f; }));
    road.transform().SetPosition({5, 1, 0});

    RaycastHit hit;
    ASSERT_TRUE(Ground({5.5f, 0, 10}, hit));
    // At z 10 the strip has risen 0.1 * 10 = 1, and the transform lifts it by another 1, giving y
    // 2.
    ExpectNear(hit.point, {5.5f, 2.f, 10});
    // The surface runs along (0, 0.1, 1); (0, 1, -0.1) is at right angles to it, as 0.1 - 0.1 = 0,
    // and points up.
    ExpectNear(hit.normal, glm::normalize(glm::vec3(0, 1, -0.1f)));
    EXPECT_EQ(hit.collider, &road);
    EXPECT_GE(hit.triangleIndex, 0);
    // Ten segments of two triangles each make 20, so valid indices run from 0 to 19.
    EXPECT_LT(hit.triangleIndex, 20);

    // Past the side of the strip there is no ground.
    EXPECT_FALSE(Ground({7.1f, 0, 10}, hit));
}

// One ray that must miss; the name is printed with a failure so that the row can be found.
struct MissCase {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
};

TEST_F(RaycastTest, RaysThatShouldNotHitDoNot) {
    AddBox("ground", {0, 0, 0}, {4, 1, 4});
    // Each row breaks one condition of a hit on a box whose top is 9.5 below the usual origin and
    // whose edge is at x 2. A reach of 9.4 stops 0.1 short, and a zero direction has to count as a
    // miss, not as an error. The last row starts under the box, whose underside is at y -0.5.
    const MissCase cases[] = {
        {"just past the edge", {2.01f, 10, 0}, kDown, 100.f}, {"pointing away", {0, 10, 0}, {0, 1, 0}, 100.f},
        {"too short to reach", {0, 10, 0}, kDown, 9.4f},      {"zero length", {0, 10, 0}, kDown, 0.f},
        {"no direction", {0, 10, 0}, {0, 0, 0}, 100.f},       {"starting below", {0, -1, 0}, kDown, 100.f},
    };
    for (const MissCase& c : cases) {
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, c.maxDistance, Physics::kAllLayers, hit))
            << c.name;
    }
    RaycastHit hit;
    // The two hits that follow are the counterpart of the misses: they show the box is there, and
    // that 0.01 to either side of its edge decides the result.
    EXPECT_TRUE(Physics::Raycast({1.99f, 10, 0}, kDown, 100.f, Physics::kAllLayers, hit))
        << "just inside the edge";
    // The direction has length 3, yet reach and distance stay in world units: 9.6 is enough, and
    // the hit reports 9.5 rather than 9.5 / 3.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, kDown * 3.f, 9.6f, Physics::kAllLayers, hit))
        << "unnormalised direction";
    EXPECT_NEAR(hit.distance, 9.5f, kTol);
}

TEST_F(RaycastTest, LayerMaskChoosesWhichCollidersCountAsGround) {
    // Ground and ledge overlap seen from above, with tops at 0.5 and 3.1. A ray from y 10 meets
    // the ledge first, so finding the ground proves that the mask removed the ledge.
    BoxCollider& ground = AddBox("ground", {0, 0, 0}, {4, 1, 4}, 8);
    BoxCollider& ledge = AddBox("ledge", {0, 3, 0}, {2, 0.2f, 2}, 9);
    // A null expected collider stands for a miss.
    struct Case {
        const char* name;
        std::uint32_t mask;
        Collider* expected;
    };
    const Case cases[] = {
        {"all layers: the nearest", Physics::kAllLayers, &ledge},
        {"ground layer only", Physics::LayerBit(8), &ground},
        {"ledge layer only", Physics::LayerBit(9), &ledge},
        {"both", Physics::LayerBit(8) | Physics::LayerBit(9), &ledge},
        {"another layer", Physics::LayerBit(3), nullptr},
        {"nothing", 0u, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Ground({0, 0, 0}, hit, c.mask);
        EXPECT_EQ(found, c.expected != nullptr) << c.name;
        // The collider is compared only after a hit, so the check doesn't depend on what a miss
        // leaves in the struct.
        if (found) EXPECT_EQ(hit.collider, c.expected) << c.name;
    }
    // Out of range layers select nothing rather than wrapping around.
    EXPECT_EQ(Physics::LayerBit(32), 0u);
    // Shifting by a negative count is undefined in C++, so the zero has to come from a range check
    // and not from the shift itself.
    EXPECT_EQ(Physics::LayerBit(-1), 0u);
}

TEST_F(RaycastTest, TriggersAreSeenOnlyWhenAsked) {
    BoxCollider& ground = AddBox("ground", {0, 0, 0}, {4, 1, 4});
    // The zone spans y 3 to 5, between the ray's start and the ground. A default query has to pass
    // through it and go on to the ground behind.
    BoxCollider& zone = AddBox("zone", {0, 4, 0}, {2, 2, 2});
    zone.SetIsTrigger(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, kDown, 100.f, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider, &ground);
    // The same ray with triggers included stops at the zone's top, 4 + 1 = 5.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, kDown, 100.f, Physics::kAllLayers, hit,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, &zone);
    EXPECT_NEAR(hit.point.y, 5.f, kTol);
}

// Path movement compares the colliders under two probes: the same box twice, or two boxes.
TEST_F(RaycastTest, HitsTellApartTheCollidersStruck) {
    // The boxes meet at x 0: left covers -4 to 0 with its top at 0.5, right covers 0 to 4 with its
    // top at 1.5. Probes at -3 and -1 share a collider, while the one at 1 changes both collider
    // and height.
    BoxCollider& left = AddBox("left", {-2, 0, 0}, {4, 1, 4});
    BoxCollider& right = AddBox("right", {2, 1, 0}, {4, 1, 4});
    RaycastHit a, b, c;
    ASSERT_TRUE(Ground({-3, 0, 0}, a));
    ASSERT_TRUE(Ground({-1, 0, 1}, b));
    ASSERT_TRUE(Ground({1, 0, 0}, c));
    EXPECT_EQ(a.collider, &left);
    // Identity is compared by pointer, so two hits on one box must return the very same collider
    // object.
    EXPECT_EQ(a.collider, b.collider);
    EXPECT_EQ(c.collider, &right);
    EXPECT_GT(c.point.y, a.point.y);
}

// No step runs between the move and the ray: queries bring moved colliders up to date themselves.
TEST_F(RaycastTest, MovingAStaticCollidersTransformMovesWhatRaysHit) {
    BoxCollider& box = AddBox("platform", {0, 0, 0}, {2, 1, 2});
    RaycastHit hit;
    ASSERT_TRUE(Ground({0, 0, 0}, hit));

    box.transform().SetPosition({10, 2, 0});
    // The box now covers x 9 to 11, so its old place must be empty as well as its new one filled.
    EXPECT_FALSE(Ground({0, 0, 0}, hit));
    ASSERT_TRUE(Ground({10, 0, 0}, hit));
    // Centre 2 plus half the height, 0.5.
    EXPECT_NEAR(hit.point.y, 2.5f, kTol);

    // Scaling changes the shape and not just its pose: a height of 1 * 4 reaches 2 above the
    // centre at y 2, so the top is at 4.
    box.transform().SetLocalScale({1, 4, 1});
    ASSERT_TRUE(Ground({10, 0, 0}, hit));
    EXPECT_NEAR(hit.point.y, 4.f, kTol);

    // Tilted 45 degrees about z: the top face now slopes, so the normal leans.
    box.transform().SetLocalScale({1, 1, 1});
    box.transform().SetRotation(Rotation::Euler(0, 0, 45));
    ASSERT_TRUE(Ground({10, 0, 0}, hit));
    // The ray goes through the centre and meets the tilted top face, whose normal has two equal
    // parts of sqrt(0.5), about 0.707. The absolute value leaves the direction of the lean open.
    EXPECT_NEAR(std::abs(hit.normal.x), std::sqrt(0.5f), kTol);
    EXPECT_NEAR(hit.normal.y, std::sqrt(0.5f), kTol);

    // A collider on a child object follows its parent.
    GameObject& carrier = GameObject::Create("carrier");
    box.transform().SetRotation(Rotation::Identity());
    // The carrier is still at its starting place when the box is attached, so moving it 20 along z
    // takes the box from (10, 2, 0) to (10, 2, 20).
    box.transform().SetParent(&carrier.transform());
    carrier.transform().SetPosition({0, 0, 20});
    ASSERT_TRUE(Ground({10, 0, 20}, hit));
    EXPECT_EQ(hit.collider, &box);
}

TEST_F(RaycastTest, EditedMeshIsRebuiltFromItsNewVersion) {
    // The mesh pointer is kept so that its vertices can be edited while the collider goes on using
    // the same object.
    auto mesh = test::Strip(
        10.f, 4.f, 5, [](float) { return 0.f; }, [](float) { return 0.f; });
    auto& road = GameObject::Create("road").AddComponent<MeshCollider>();
    road.SetSharedMesh(mesh);
    RaycastHit hit;
    ASSERT_TRUE(Ground({0, 0, 5}, hit));
    EXPECT_NEAR(hit.point.y, 0.f, kTol);

    // MarkChanged comes after the whole edit, so what is rebuilt sees finished data. SetSharedMesh
    // is not called again: the version change alone must bring the collider up to date.
    for (glm::vec3& p : mesh->positions) p.y += 1.5f;
    mesh->MarkChanged();
    ASSERT_TRUE(Ground({0, 0, 5}, hit));
    EXPECT_NEAR(hit.point.y, 1.5f, kTol);

    // Both lists are emptied together; indices left behind would point past the vertices.
    mesh->positions.clear();
    mesh->indices.clear();
    mesh->MarkChanged();
    EXPECT_FALSE(Ground({0, 0, 5}, hit)) << "an emptied mesh collides with nothing";

    // A mesh stretched unevenly reports the normal of its stretched surface.
    road.SetSharedMesh(test::Strip(
        10.f, 4.f, 5, [](float z) { return 0.1f * z; }, [](float) { return 0.f; }));
    // Stretching y by 3 turns the slope of 0.1 into 0.3, so at z 5 the height is 1.5 and the
    // normal follows (0, 1, -0.3). Scaling the old normal like a point would give (0, 3, -0.1),
    // which is no longer at right angles to the surface.
    road.transform().SetLocalScale({1, 3, 1});
    ASSERT_TRUE(Ground({0, 0, 5}, hit));
    EXPECT_NEAR(hit.point.y, 1.5f, kTol);
    ExpectNear(hit.normal, glm::normalize(glm::vec3(0, 1, -0.3f)));
}

TEST_F(RaycastTest, MeshWithBadIndicesIsRefusedWithAMessage) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "broken";
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three vertices allow indices 0 to 2, so 7 would read past the end of the positions.
    mesh->indices = {0, 1, 7};
    mesh->MarkChanged();
    GameObject::Create("road").AddComponent<MeshCollider>().SetSharedMesh(mesh);
    RaycastHit hit;
    // The probe is inside the triangle the vertices span, as 0.2 + 0.2 is below 1, so the miss
    // comes from the refused mesh and not from the aim. The log is read after this ray, so it
    // doesn't matter whether the message is written on assignment or on the first query.
    EXPECT_FALSE(Ground({0.2f, 0, 0.2f}, hit));
    EXPECT_TRUE(world.log.Contains("mesh 'broken' cannot collide: index 7 is past its 3 vertices"));
}

// A collider on a child object without its own body is part of the parent's body.
TEST_F(RaycastTest, PartOfABodyReportsItsColliderAndTheBody) {
    // The cart has a body but no collider, and the deck has a collider but no body, so a hit has
    // to join the two across the hierarchy.
    GameObject& root = GameObject::Create("cart");
    auto& body = root.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    GameObject& deck = GameObject::Create("deck");
    deck.transform().SetParent(&root.transform());
    deck.transform().SetLocalPosition({0, 1, 0});
    auto& deckBox = deck.AddComponent<BoxCollider>();
    deckBox.SetSize({2, 0.5f, 2});

    RaycastHit hit;
    ASSERT_TRUE(Ground({0, 0, 0}, hit));
    EXPECT_EQ(hit.collider, &deckBox);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_EQ(deckBox.attachedRigidbody(), &body);
    // The deck's centre is at y 1 and half its height is 0.25.
    EXPECT_NEAR(hit.point.y, 1.25f, kTol);

    // Only the root is moved; the deck's local offset of 1 rides along, giving 2 + 1 + 0.25 =
    // 3.25.
    root.transform().SetPosition({0, 2, 0});
    ASSERT_TRUE(Ground({0, 0, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3.25f, kTol);

    // Without the body the same collider stands alone where it is.
    body.SetEnabled(false);
    ASSERT_TRUE(Ground({0, 0, 0}, hit));
    // Switching off the body must not take the collider out of the queries; just the link to the
    // body goes, both in the hit and on the collider itself.
    EXPECT_EQ(hit.collider, &deckBox);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(deckBox.attachedRigidbody(), nullptr);
}

TEST_F(RaycastTest, PrimitiveShapesAreHitOnTheirSurfaces) {
    GameObject& s = GameObject::Create("sphere");
    s.transform().SetPosition({0, 0, 0});
    auto& sphere = s.AddComponent<SphereCollider>();
    sphere.SetRadius(1.f);
    // The centre offset is in the object's own space: 1 up plus a radius of 1 puts the top at y 2.
    sphere.SetCenter({0, 1, 0});
    GameObject& c = GameObject::Create("capsule");
    c.transform().SetPosition({5, 0, 0});
    auto& capsule = c.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.5f);
    // The height counts the rounded ends, so the capsule reaches 3 / 2 = 1.5 above its centre, not
    // 1.5 plus the radius.
    capsule.SetHeight(3.f);
    GameObject& lying = GameObject::Create("lying");
    lying.transform().SetPosition({10, 0, 0});
    auto& sideways = lying.AddComponent<CapsuleCollider>();
    sideways.SetRadius(0.5f);
    sideways.SetHeight(3.f);
    // Direction 0 lays the capsule along x, from 8.5 to 11.5. Its straight part ends at 11, so the
    // probe at 10.8 still finds the full radius of 0.5, and the one at 11.6 misses.
    sideways.SetDirection(0);

    struct Case {
        const char* name;
        glm::vec3 at;
        float expectedY;
        Collider* expected;
    };
    const Case cases[] = {
        {"sphere top, lifted by its centre", {0, 0, 0}, 2.f, &sphere},
        {"upright capsule top", {5, 0, 0}, 1.5f, &capsule},
        {"capsule along x, off its middle", {10.8f, 0, 0}, 0.5f, &sideways},
    };
    // The shapes stand 5 apart, so each probe can reach just one of them.
    for (const Case& k : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Ground(k.at, hit)) << k.name;
        EXPECT_EQ(hit.collider, k.expected) << k.name;
        EXPECT_NEAR(hit.point.y, k.expectedY, 2e-3f) << k.name;
    }
    RaycastHit hit;
    EXPECT_FALSE(Ground({11.6f, 0, 0}, hit)) << "past the capsule's rounded end";
}

TEST_F(RaycastTest, RaycastAllGivesOneHitPerColliderNearestFirst) {
    // The tops are at 0.5, 3.5 and 6.5, which from y 10 gives distances of 9.5, 6.5 and 3.5. They
    // are added lowest first, so the expected order can't simply be the order of creation.
    BoxCollider& low = AddBox("low", {0, 0, 0}, {4, 1, 4}, 1);
    BoxCollider& mid = AddBox("mid", {0, 3, 0}, {4, 1, 4}, 2);
    BoxCollider& high = AddBox("high", {0, 6, 0}, {4, 1, 4}, 1);
    std::vector<RaycastHit> hits = Physics::RaycastAll({0, 10, 0}, kDown, 100.f);
    // A fatal check, because the lines after it index the vector. The ray enters and leaves each
    // box, yet each one counts once.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, &high);
    EXPECT_EQ(hits[1].collider, &mid);
    EXPECT_EQ(hits[2].collider, &low);
    EXPECT_NEAR(hits[0].distance, 3.5f, kTol);

    // The middle box is on layer 2 and drops out; the two that remain keep their order.
    hits = Physics::RaycastAll({0, 10, 0}, kDown, 100.f, Physics::LayerBit(1));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].collider, &low);
}

TEST_F(RaycastTest, OverlapSphereFindsWhatItTouches) {
    // Balls have a radius of 0.5, so the nearest points of the three are at distances 0, 2.5 and
    // 9.5 from the origin. That decides which search radius reaches which ball.
    Rigidbody& near = AddBall("near", {0, 0, 0});
    Rigidbody& farther = AddBall("farther", {3, 0, 0});
    farther.gameObject().SetLayer(4);
    AddBall("far", {10, 0, 0});
    // The zone starts 0.5 from the origin along z, within reach of the smaller sphere, so it is
    // left out for being a trigger and not for being too far.
    BoxCollider& zone = AddBox("zone", {0, 0, 1}, {1, 1, 1});
    zone.SetIsTrigger(true);
    for (Rigidbody* b : {&near, &farther}) b->SetUseGravity(false);

    std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 0}, 1.f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], near.GetComponent<Collider>());

    found = Physics::OverlapSphere({0, 0, 0}, 3.f);
    // Just the count is checked, as no order is assumed for overlaps.
    EXPECT_EQ(found.size(), 2u);
    found = Physics::OverlapSphere({0, 0, 0}, 3.f, Physics::LayerBit(4));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], farther.GetComponent<Collider>());
    found = Physics::OverlapSphere({0, 0, 0}, 1.f, Physics::kAllLayers, QueryTriggerInteraction::Collide);
    EXPECT_EQ(found.size(), 2u) << "the zone is seen when triggers are asked for";
    // The origin is inside the near ball, yet a sphere of radius 0 finds nothing.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.f).empty());
}

TEST_F(RaycastTest, DisabledAndDestroyedCollidersAreNotHit) {
    // The ledge covers the ground completely, so which of the two is hit tells whether the ledge
    // takes part.
    BoxCollider& ground = AddBox("ground", {0, 0, 0}, {4, 1, 4});
    BoxCollider& ledge = AddBox("ledge", {0, 3, 0}, {4, 1, 4});
    RaycastHit hit;
    ledge.SetEnabled(false);
    ASSERT_TRUE(Ground({0, 0, 0}, hit));
    EXPECT_EQ(hit.collider, &ground);
    ledge.SetEnabled(true);
    ASSERT_TRUE(Ground({0, 0, 0}, hit));
    EXPECT_EQ(hit.collider, &ledge);
    // The collider component is still enabled here; making its object inactive must be enough to
    // hide it.
    ledge.gameObject().SetActive(false);
    ASSERT_TRUE(Ground({0, 0, 0}, hit));
    EXPECT_EQ(hit.collider, &ground);
    // The ledge is still inactive, so with the ground destroyed there is nothing left to hit. The
    // ground reference must not be used from here on.
    DestroyImmediate(ground.gameObject());
    EXPECT_FALSE(Ground({0, 0, 0}, hit));
}

// Written without the fixture, which would bring a physics world with it. Queries must then report
// a miss or an empty list instead of failing.
TEST(RaycastWithoutWorldTest, QueriesFindNothingWithoutAPhysicsWorld) {
    test::World world;
    GameObject::Create("ground").AddComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_FALSE(PhysicsWorld::HasCurrent());
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, kDown, hit));
    EXPECT_TRUE(Physics::RaycastAll({0, 10, 0}, kDown).empty());

    // A world made later takes in the colliders already enabled.
    PhysicsWorld physics;
    // Constructing the world is enough to make it the one that queries use. It is declared after
    // the test world and so is destroyed before it.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, kDown, hit));
}

}  // namespace

namespace {

// Rays between steps see where bodies are now, not where the last step left them: a kinematic body
// moved by hand, and a part on a child bone moved by turning its parent (as animation does).
TEST_F(RaycastTest, RaySeesABodyMovedSinceTheLastStep) {
    BoxCollider& lift = AddBox("lift", {0, 0, 0}, {2, 1, 2});
    lift.gameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& arm = GameObject::Create("arm");
    arm.transform().SetParent(&lift.transform(), false);
    arm.transform().SetLocalPosition({3, 0, 0});
    arm.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    // The step lets physics take in the starting poses, so what follows tests later moves and not
    // first-time setup.
    physics.FixedStep(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Ground({0, 0, 0}, hit));
    EXPECT_EQ(hit.collider, &lift);

    lift.transform().SetPosition({0, 3, 0});
    ASSERT_TRUE(Ground({0, 0, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3.5f, kTol);
    // The arm was not touched itself: its parent's rise of 3 carries its top from 0.5 to 3.5.
    ASSERT_TRUE(Ground({3, 0, 0}, hit));
    EXPECT_EQ(hit.collider, arm.GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.y, 3.5f, kTol);

    // A quarter turn about y swings the arm from +x to -z.
    lift.transform().SetRotation(Rotation::Euler(0, 90, 0));
    EXPECT_FALSE(Ground({3, 0, 0}, hit));
    ASSERT_TRUE(Ground({0, 0, -3}, hit));
    EXPECT_EQ(hit.collider, arm.GetComponent<BoxCollider>());
    // The arm has no body of its own and still reports the lift's after the turn.
    EXPECT_EQ(hit.rigidbody, lift.attachedRigidbody());

    // Only the child moves, against its still body.
    arm.transform().SetLocalPosition({0, 2, 3});
    EXPECT_FALSE(Ground({0, 0, -3}, hit)) << "the part left that spot";
    ASSERT_TRUE(Ground({3, 0, 0}, hit));
    // With the parent turned, local +z points along world +x, so the local offset (0, 2, 3) lands
    // at (3, 5, 0), and half the box's height makes 5.5.
    EXPECT_NEAR(hit.point.y, 5.5f, kTol);
}

// Moving an object moves what stands on its children, bodies and static colliders alike, as
// walking a pawn moves its ragdoll's bones; each was seen by a ray before, so nothing is stale.
TEST_F(RaycastTest, RaySeesCollidersCarriedByAMovedParent) {
    // The pawn has neither collider nor body, so nothing in physics belongs to the object that
    // will be moved. The bone covers the case of a child with a body, the sign that of a static
    // child.
    GameObject& pawn = GameObject::Create("pawn");
    GameObject& bone = GameObject::Create("bone");
    bone.transform().SetParent(&pawn.transform(), false);
    bone.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    bone.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& sign = GameObject::Create("sign");
    sign.transform().SetParent(&pawn.transform(), false);
    sign.transform().SetLocalPosition({5, 0, 0});
    sign.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    physics.FixedStep(0.02f);
    RaycastHit hit;
    for (const glm::vec3 at : {glm::vec3(0, 0, 0), glm::vec3(5, 0, 0)}) ASSERT_TRUE(Ground(at, hit));

    // The children's local positions stay as they were; just their world poses change, to (0, 0,
    // 10) and (5, 0, 10).
    pawn.transform().SetPosition({0, 0, 10});
    for (const glm::vec3 at : {glm::vec3(0, 0, 0), glm::vec3(5, 0, 0)}) EXPECT_FALSE(Ground(at, hit));
    ASSERT_TRUE(Ground({0, 0, 10}, hit));
    EXPECT_EQ(hit.collider, bone.GetComponent<BoxCollider>());
    ASSERT_TRUE(Ground({5, 0, 10}, hit));
    EXPECT_EQ(hit.collider, sign.GetComponent<BoxCollider>());
}

}  // namespace

namespace {

// Between steps every query brings into physics what moved since the one before, and skips the
// work when nothing did; each move here lands after a query of another kind, so none may be missed.
TEST_F(RaycastTest, EachQuerySeesWhatMovedSinceTheQueryBeforeWhateverItsKind) {
    BoxCollider& ground = AddBox("ground", {0, 0, 0}, {4, 1, 4});
    BoxCollider& zone = AddBox("zone", {0, 4, 0}, {2, 2, 2});
    zone.SetIsTrigger(true);
    // The same downward ray as Ground, with the choice about triggers spelled out for each call.
    const auto ray = [](const glm::vec3& at, bool triggers, RaycastHit& hit) {
        return Physics::Raycast(
            at + glm::vec3(0, 10, 0), kDown, 100.f, Physics::kAllLayers, hit,
            triggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore);
    };
    RaycastHit hit;
    ASSERT_TRUE(ray({0, 0, 0}, true, hit));
    EXPECT_EQ(hit.collider, &zone);

    // The trigger moves while only rays that pass through triggers look.
    zone.transform().SetPosition({10, 4, 0});
    // These rays ignore triggers, but the zone has moved by now. If they marked everything as up
    // to date without taking in the zone's move, the later ray that asks for triggers would still
    // find it at x 0.
    ASSERT_TRUE(ray({0, 0, 0}, false, hit));
    EXPECT_EQ(hit.collider, &ground);
    ASSERT_TRUE(ray({0, 0, 0}, false, hit));
    EXPECT_EQ(hit.collider, &ground);
    ASSERT_TRUE(ray({0, 0, 0}, true, hit));
    EXPECT_EQ(hit.collider, &ground) << "the trigger left";
    ASSERT_TRUE(ray({10, 0, 0}, true, hit));
    EXPECT_EQ(hit.collider, &zone);

    // A body joins, is moved, and is made kinematic, each after a query that left all current.
    Rigidbody& crate = AddBall("crate", {20, 0, 0});
    crate.SetUseGravity(false);
    ASSERT_TRUE(ray({20, 0, 0}, false, hit));
    EXPECT_EQ(hit.rigidbody, &crate);
    crate.transform().SetPosition({30, 0, 0});
    // The crate was the only thing near x 20, so a hit here could come only from its old pose.
    EXPECT_FALSE(ray({20, 0, 0}, false, hit));
    ASSERT_TRUE(ray({30, 0, 0}, false, hit));
    EXPECT_EQ(hit.rigidbody, &crate);
    // The switch to kinematic and the move happen with no query between them, so the next ray has
    // to take in both at once.
    crate.SetIsKinematic(true);
    crate.transform().SetPosition({40, 0, 0});
    ASSERT_TRUE(ray({40, 0, 0}, false, hit));
    EXPECT_EQ(hit.rigidbody, &crate);

    // Nothing moved between two rays: both see the same.
    ASSERT_TRUE(ray({40, 0, 0}, true, hit));
    EXPECT_EQ(hit.rigidbody, &crate);
    EXPECT_NEAR(hit.point.y, 0.5f, kTol);
}

}  // namespace
