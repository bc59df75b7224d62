#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/PhysicsFixture.h"

using namespace engine;

namespace {

constexpr float kSleepStep = 0.02f;

struct FocusCase {
    const char* name;
    Bounds box;
    bool awakeNow;
    bool keepsAwake;
};

// Radius 10 around the origin: things wake inside 10 and fall asleep only past 10 + hysteresis.
TEST(ActivityFocusTest, WakesInsideTheRadiusAndSleepsOnlyPastTheHysteresis) {
    ActivityFocus focus;
    focus.SetSleepRadius(10.f);
    const float past = 10.f + ActivityFocus::kHysteresis;
    EXPECT_TRUE(focus.KeepsAwake(glm::vec3(1000.f), false)) << "without a position nothing sleeps";
    focus.SetPosition({0, 0, 0});
    const FocusCase cases[] = {
        {"asleep, just inside", {{9.9f, 0, 0}, {0, 0, 0}}, false, true},
        {"asleep, just outside", {{10.1f, 0, 0}, {0, 0, 0}}, false, false},
        {"awake, between the two", {{12.f, 0, 0}, {0, 0, 0}}, true, true},
        {"awake, past both", {{past + 0.1f, 0, 0}, {0, 0, 0}}, true, false},
        {"a long zone whose near end is in reach", {{0, 0, 30}, {1, 1, 21}}, false, true},
        {"a long zone ending short of it", {{0, 0, 30}, {1, 1, 19}}, false, false},
        {"diagonal, measured as a distance", {{8, 8, 0}, {0, 0, 0}}, false, false},
    };
    for (const FocusCase& c : cases) EXPECT_EQ(focus.KeepsAwake(c.box, c.awakeNow), c.keepsAwake) << c.name;

    focus.Clear();
    EXPECT_TRUE(focus.KeepsAwake(glm::vec3(1000.f), false));
}

TEST(ActivityFocusTest, SettingsOutsideTheirRangeAreClampedOrIgnored) {
    ActivityFocus focus;
    EXPECT_EQ(focus.sleepRadius(), ActivityFocus::kDefaultSleepRadius);
    focus.SetSleepRadius(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(focus.sleepRadius(), ActivityFocus::kDefaultSleepRadius);
    focus.SetSleepRadius(-3.f);
    EXPECT_EQ(focus.sleepRadius(), ActivityFocus::kMinSleepRadius);
    focus.SetSleepRadius(std::numeric_limits<float>::infinity());
    EXPECT_EQ(focus.sleepRadius(), ActivityFocus::kMaxSleepRadius);
    const unsigned before = focus.version();
    focus.SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_FALSE(focus.active());
    EXPECT_EQ(focus.version(), before);
    focus.SetPosition({1, 2, 3});
    EXPECT_TRUE(focus.active());
    EXPECT_NE(focus.version(), before);
}

// Writes "<object> enter|exit <other object>" for every trigger call its object receives.
class Journal : public Component {
public:
    std::vector<std::string>* lines = nullptr;
    void OnTriggerEnter(Collider& other) override {
        lines->push_back(gameObject().name() + " enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        lines->push_back(gameObject().name() + " exit " + other.gameObject().name());
    }
};

// The focus walks along +x from the origin, as a hero runs; things stand far along its way.
class SleepTest : public test::PhysicsTest {
protected:
    SleepTest() {
        focus().SetSleepRadius(10.f);
        focus().SetPosition({0, 0, 0});
    }

    static ActivityFocus& focus() { return Engine::Current().State<ActivityFocus>(); }

    // A kinematic crate carried by hand (as a pooled enemy is), listening to its triggers.
    Rigidbody& Crate(const std::string& name, const glm::vec3& at) {
        BoxCollider& box = AddBox(name, at, {0.5f, 0.5f, 0.5f});
        box.gameObject().AddComponent<Journal>().lines = &lines;
        auto& body = box.gameObject().AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        return body;
    }

    BoxCollider& Zone(const std::string& name, const glm::vec3& at) {
        BoxCollider& zone = AddBox(name, at, {1, 2, 1});
        zone.SetIsTrigger(true);
        zone.gameObject().AddComponent<Journal>().lines = &lines;
        return zone;
    }

    // Moves the focus by `dx` a step until `done` holds; returns the focus's x then, or NaN.
    template <class P>
    float WalkUntil(float dx, float toX, P done) {
        for (float x = focus().position().x; x <= toX; x += dx) {
            focus().SetPosition({x, 0, 0});
            physics.FixedStep(kSleepStep);
            if (done()) return x;
        }
        return std::numeric_limits<float>::quiet_NaN();
    }

    std::vector<std::string> lines;
};

TEST_F(SleepTest, FarBodyIsNotCheckedUntilTheFocusComesNearThenEntersOnce) {
    Zone("zone", {50, 1, 0});
    Rigidbody& crate = Crate("crate", {80, 1, 0});
    physics.FixedStep(kSleepStep);
    // Carried into the far zone while asleep: nothing is told yet.
    crate.transform().SetPosition({50, 1, 0});
    for (int i = 0; i < 30; ++i) physics.FixedStep(kSleepStep);
    EXPECT_TRUE(lines.empty());

    // Walking one metre a step, the pair is reported by the time the focus is within the radius.
    const float x = WalkUntil(1.f, 60.f, [&] { return !lines.empty(); });
    ASSERT_FALSE(std::isnan(x)) << "the crate never woke";
    EXPECT_GE(x, 50.f - 10.f - 1.f - ActivityFocus::kHysteresis) << "woke too early";
    EXPECT_LE(x, 50.f - 10.f) << "woke late: the focus was within the radius a step before";
    EXPECT_EQ(lines, (std::vector<std::string>{"zone enter crate", "crate enter zone"}));
}

// A pair that was there when a body fell asleep is neither ended by the sleep nor begun again by
// the waking, however often the focus crosses the boundary.
TEST_F(SleepTest, PairsLastThroughSleepAndWakingWithoutEventsAtTheBoundary) {
    Zone("zone", {12, 1, 0});
    Crate("crate", {12, 1, 0});
    physics.FixedStep(kSleepStep);
    ASSERT_EQ(lines, (std::vector<std::string>{"zone enter crate", "crate enter zone"}));
    lines.clear();
    for (float x : {-10.f, -2.f, -20.f, 1.f, -30.f, 5.f, 0.f}) {
        focus().SetPosition({x, 0, 0});
        for (int i = 0; i < 30; ++i) physics.FixedStep(kSleepStep);
    }
    EXPECT_TRUE(lines.empty());
    focus().Clear();
    physics.FixedStep(kSleepStep);
    EXPECT_TRUE(lines.empty());
}

// A body falls out of a sleeping zone's reach while the focus is away: it is told once it wakes.
TEST_F(SleepTest, BodyCarriedOutOfAZoneWhileAsleepExitsWhenItWakes) {
    Zone("zone", {40, 1, 0});
    Rigidbody& crate = Crate("crate", {40, 1, 0});
    focus().SetPosition({40, 0, 0});
    physics.FixedStep(kSleepStep);
    ASSERT_EQ(lines.size(), 2u);
    lines.clear();
    focus().SetPosition({0, 0, 0});
    for (int i = 0; i < 30; ++i) physics.FixedStep(kSleepStep);
    crate.transform().SetPosition({45, 1, 0});
    for (int i = 0; i < 30; ++i) physics.FixedStep(kSleepStep);
    EXPECT_TRUE(lines.empty());
    focus().Clear();
    physics.FixedStep(kSleepStep);
    EXPECT_EQ(lines, (std::vector<std::string>{"zone exit crate", "crate exit zone"}));
}

// A ragdoll limb far away hangs frozen, its joint out of the solver; as the focus nears it falls
// and swings, still held by the joint.
TEST_F(SleepTest, FarJointRestsAndHoldsAgainOnceTheFocusNears) {
    BoxCollider& armBox = AddBox("arm", {30, 4, 0}, {0.2f, 1, 0.2f});
    Rigidbody& arm = armBox.gameObject().AddComponent<Rigidbody>();
    auto& joint = arm.gameObject().AddComponent<CharacterJoint>();
    joint.SetAnchor({0, 0.5f, 0});
    joint.SetAxis({0, 1, 0});
    joint.SetSwingAxis({1, 0, 0});
    // Near at first, so the joint is built; then the focus leaves before the arm is pushed.
    focus().SetPosition({30, 0, 0});
    physics.FixedStep(kSleepStep);
    focus().SetPosition({0, 0, 0});
    physics.FixedStep(kSleepStep);
    arm.SetVelocity({4, 0, 0});
    const glm::vec3 frozen = arm.transform().position();
    for (int i = 0; i < 50; ++i) physics.FixedStep(kSleepStep);
    EXPECT_EQ(arm.transform().position(), frozen) << "a sleeping body is not stepped";
    EXPECT_TRUE(arm.IsSleeping());

    focus().SetPosition({25, 0, 0});
    float worstGap = 0, travelled = 0;
    for (int i = 0; i < 60; ++i) {
        physics.FixedStep(kSleepStep);
        worstGap = std::max(
            worstGap, glm::length(arm.transform().TransformPoint({0, 0.5f, 0}) - glm::vec3(30, 4.5f, 0)));
        travelled = std::max(travelled, glm::length(arm.transform().position() - frozen));
    }
    EXPECT_GT(travelled, 0.2f) << "awake again, with the velocity it was given";
    EXPECT_LT(worstGap, 0.05f) << "the joint holds it again";
}

// A kinematic platform carried by its animation while it slept is where it went when it wakes;
// that jump is no motion, so what rests on it is not flung along.
TEST_F(SleepTest, WakingKinematicBodyDoesNotFlingWhatRestsOnIt) {
    BoxCollider& deck = AddBox("deck", {30, 0, 0}, {6, 1, 6});
    deck.gameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    Rigidbody& ball = AddBall("ball", {30, 1, 0});
    focus().SetPosition({30, 0, 0});
    for (int i = 0; i < 50; ++i) physics.FixedStep(kSleepStep);
    ASSERT_LT(glm::length(ball.velocity()), 0.1f) << "the ball settles on the deck first";

    focus().SetPosition({0, 0, 0});
    physics.FixedStep(kSleepStep);
    ASSERT_TRUE(ball.IsSleeping());
    // Lifted with the ball on it, as a moving platform does between two looks.
    deck.transform().SetPosition({30, 0.5f, 0});
    ball.transform().SetPosition(ball.transform().position() + glm::vec3(0, 0.5f, 0));
    focus().SetPosition({30, 0, 0});
    float fastest = 0;
    for (int i = 0; i < 10; ++i) {
        physics.FixedStep(kSleepStep);
        fastest = std::max(fastest, glm::length(ball.velocity()));
    }
    EXPECT_LT(fastest, 1.f);
}

// What rests is left out of the step, not out of the world: rays and overlap tests find it as they
// did while it worked, once each, before and after it wakes.
TEST_F(SleepTest, QueriesFindWhatRestsOnceEach) {
    AddBox("wall", {40, 0, 0}, {1, 4, 4});
    BoxCollider& crateBox = AddBox("crate", {45, 0, 0}, {1, 1, 1});
    crateBox.gameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    physics.FixedStep(kSleepStep);
    ASSERT_TRUE(crateBox.attachedRigidbody());

    struct Case {
        const char* what;
        glm::vec3 origin, direction;
        std::vector<std::string> hits;  // nearest first
    };
    const Case cases[] = {
        {"a ray through the wall and the crate", {30, 0, 0}, {1, 0, 0}, {"wall", "crate"}},
        {"a ray past the wall onto the crate", {60, 0, 0}, {-1, 0, 0}, {"crate", "wall"}},
        {"a ray that misses both", {30, 5, 0}, {1, 0, 0}, {}},
    };
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            std::vector<std::string> names;
            for (const RaycastHit& h : Physics::RaycastAll(c.origin, c.direction, 100.f))
                names.push_back(h.collider->gameObject().name());
            EXPECT_EQ(names, c.hits) << c.what << ", " << when;
            RaycastHit hit;
            const bool any = Physics::Raycast(c.origin, c.direction, hit, 100.f);
            EXPECT_EQ(any, !c.hits.empty()) << c.what << ", " << when;
            if (any && !c.hits.empty())
                EXPECT_EQ(hit.collider->gameObject().name(), c.hits.front()) << c.what << ", " << when;
        }
        std::vector<std::string> touched;
        for (Collider* c : Physics::OverlapSphere({42.5f, 0, 0}, 2.2f))
            touched.push_back(c->gameObject().name());
        std::sort(touched.begin(), touched.end());
        EXPECT_EQ(touched, (std::vector<std::string>{"crate", "wall"})) << when;
    };
    check("far and resting");
    focus().SetPosition({40, 0, 0});
    physics.FixedStep(kSleepStep);
    check("near and awake");
}

// A body that works near the focus meets a zone resting just out of reach: the zone is told, as
// it would be if it worked, since what moves is what looks for pairs.
TEST_F(SleepTest, AWorkingBodyEntersAZoneThatRests) {
    Zone("zone", {19, 1, 0});                                   // 18 from the focus: resting
    BoxCollider& beam = AddBox("beam", {4, 1, 0}, {20, 1, 1});  // from -6 to 14: in reach
    beam.gameObject().AddComponent<Journal>().lines = &lines;
    beam.gameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    physics.FixedStep(kSleepStep);
    ASSERT_TRUE(lines.empty());
    beam.transform().SetPosition({9, 1, 0});  // now reaching 19, into the zone
    physics.FixedStep(kSleepStep);
    EXPECT_EQ(lines, (std::vector<std::string>{"zone enter beam", "beam enter zone"}));
}

// A body that wakes falls with the gravity of the world as it is then, and one that ignores gravity
// keeps ignoring it.
TEST_F(SleepTest, WakingBodiesTakeTheWorldsGravityAsItStandsThen) {
    struct Case {
        bool useGravity;
        float minDrop, maxDrop;
    };
    for (const Case c : {Case{true, 0.5f, 10.f}, Case{false, -0.01f, 0.01f}}) {
        // Side by side, so the two never touch.
        Rigidbody& ball = AddBall(c.useGravity ? "falls" : "floats", {30, 10, c.useGravity ? 0.f : 5.f});
        ball.SetUseGravity(c.useGravity);
        focus().SetPosition({0, 0, 0});
        physics.FixedStep(kSleepStep);
        ASSERT_TRUE(ball.IsSleeping());
        physics.SetGravity({0, -30.f, 0});
        focus().SetPosition({30, 0, 0});
        for (int i = 0; i < 10; ++i) physics.FixedStep(kSleepStep);
        const float drop = 10.f - ball.transform().position().y;
        EXPECT_GE(drop, c.minDrop) << c.useGravity;
        EXPECT_LE(drop, c.maxDrop) << c.useGravity;
        if (c.useGravity) EXPECT_LT(ball.velocity().y, -4.f) << "falling as fast as the new gravity makes it";
        physics.SetGravity({0, -9.81f, 0});
    }
}

TEST_F(SleepTest, WithoutAFocusNothingSleeps) {
    focus().Clear();
    Rigidbody& ball = AddBall("ball", {500, 5, 0});
    for (int i = 0; i < 10; ++i) physics.FixedStep(kSleepStep);
    EXPECT_LT(ball.transform().position().y, 5.f);
}

}  // namespace
