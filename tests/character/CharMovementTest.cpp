#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"
#include "support/CharacterWorld.h"

using namespace engine;
using chartest::CharacterTest;
using chartest::kStep;

namespace {

// The path runs along +z at height 0. Road tops lie at 1 (a lower ledge at 0.5):
//   z -10..60   road x -1..1, a higher ledge (1.5) on the left (x < -1), a lower one on the right
//   z  60..100  the road alone
//   z 100..110  a gap
//   z 110..210  a wide road, x -5..5
// A positive sideways offset is to the left of the direction of travel, that is towards -x.
// Ground rays 100 units long find heights to about 1e-5.
constexpr float kRayNoise = 1e-4f;

class MovementTest : public CharacterTest {
protected:
    MovementTest() {
        AddRoad("road", 1.f, -1.f, 1.f, -10.f, 100.f);
        AddRoad("high ledge", 1.5f, -3.5f, -1.f, -10.f, 60.f);
        AddRoad("low ledge", 0.5f, 1.f, 3.5f, -10.f, 60.f);
        AddRoad("wide road", 1.f, -5.f, 5.f, 110.f, 210.f);
    }

    Character& Runner(float start, float acceleration = 12.f, float speed = 9.f) {
        auto setup = HeroSetup();
        setup->startPosition = start;
        setup->acceleration = acceleration;
        setup->speed = speed;
        setup->axisSpeed = 8.f;
        setup->levelWidth = 6.f;
        Character& c = SpawnHero(setup);
        Step();  // movement subscribes to the frame when it starts
        return c;
    }

    static float Y(Character& c) { return c.transform().position().y; }
};

TEST_F(MovementTest, SpeedStepsByAccelerationTimesFrameAndAlternatesAtTheTarget) {
    struct Case {
        const char* name;
        float first;                  // multiplier at the start
        int cruise;                   // frames before switching
        float second;                 // multiplier afterwards
        std::vector<float> expected;  // reports after the switch
    };
    // Acceleration 8 at 1/64 s frames: steps of exactly 0.125 towards a full speed of 1.
    const Case cases[] = {
        {"speeding up",
         1.f,
         0,
         1.f,
         {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.f, 1.125f, 1.f, 1.125f}},
        {"standing still still steps", 0.f, 0, 0.f, {0.125f, 0.f, 0.125f, 0.f}},  // equal counts as below
        {"slowing down", 1.f, 8, 0.5f, {0.875f, 0.75f, 0.625f, 0.5f, 0.625f, 0.5f, 0.625f}},
        {"multipliers are clamped", 1.f, 8, 3.f, {1.125f, 1.f, 1.125f}},
        {"reversing", 1.f, 8, -2.f, {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.f, -0.125f}},
    };
    for (const Case& k : cases) {
        Character& c = Runner(120.f, 8.f, 1.f);
        auto& rec = chartest::NewRecorder();
        c.Movement()->StartMoving(k.first);
        Step(k.cruise);
        rec.WatchSpeed();
        c.Movement()->Move(0.f, k.second);
        Step(static_cast<int>(k.expected.size()));
        EXPECT_EQ(rec.speeds, k.expected) << k.name;
        EXPECT_EQ(c.Movement()->CurrentSpeed(), k.expected.back()) << k.name;
        c.Movement()->StopMoving();
        EXPECT_EQ(rec.speeds.back(), 0.f) << k.name;                           // stopping reports 0 ...
        EXPECT_EQ(c.Movement()->CurrentSpeed(), k.expected.back()) << k.name;  // ... and leaves the speed
        DestroyImmediate(c.gameObject());
        DestroyImmediate(rec.gameObject());
    }
}

TEST_F(MovementTest, ADragTowardsAHigherLedgeIsRefused) {
    Character& c = Runner(10.f);
    c.StartMoving();
    c.Move(1.f, 0.02f);
    for (int i = 0; i < 120; ++i) {
        Step();
        ASSERT_LE(c.Movement()->CurrentAxisPosition(), 1.f) << "frame " << i;
        ASSERT_NEAR(Y(c), 1.f, kRayNoise) << "frame " << i;
    }
    EXPECT_GT(c.Movement()->CurrentAxisPosition(), 0.8f);  // it went as far as the ledge's foot
    EXPECT_TRUE(c.Alive());
}

TEST_F(MovementTest, ADragTowardsALowerLedgeStepsDownAndFallsAt1996ToTheLowerGround) {
    Character& c = Runner(10.f);
    c.StartMoving();
    c.Move(1.f, -0.02f);
    ASSERT_TRUE(StepUntil([&] { return Y(c) < 1.f - kRayNoise; }, 240));
    EXPECT_LT(c.Movement()->CurrentAxisPosition(), -1.f);
    c.Move(1.f, 0.f);
    // From rest at height 1: after n falling frames y = 1 - 19.96 dt² n(n+1)/2 (the speed grows
    // before it moves the body), until it is below the ground, and then it stands on it.
    const float g = 19.96f * kStep * kStep;
    int n = 1;
    for (; n < 100; ++n) {
        const float expected = 1.f - g * static_cast<float>(n * (n + 1)) / 2.f;
        ASSERT_NEAR(Y(c), expected, kRayNoise) << "falling frame " << n;
        if (Y(c) <= 0.5f) break;
        Step();
    }
    EXPECT_EQ(n, 14);  // half a unit takes 0.22 s at 19.96 units/s²
    Step();
    EXPECT_NEAR(Y(c), 0.5f, kRayNoise);
    Step(30);
    EXPECT_NEAR(Y(c), 0.5f, kRayNoise);
    EXPECT_TRUE(c.Alive());
}

TEST_F(MovementTest, ADragOffTheGroundIsRefusedOnEitherSide) {
    for (float axis : {0.03f, -0.03f}) {
        Character& c = Runner(65.f);
        auto& rec = chartest::NewRecorder();
        rec.Watch(c);
        c.StartMoving();
        c.Move(0.1f, axis);  // slowly, so it stays on this stretch
        for (int i = 0; i < 120; ++i) {
            Step();
            ASSERT_LE(std::fabs(c.Movement()->CurrentAxisPosition()), 1.f) << axis << " frame " << i;
        }
        EXPECT_GT(std::fabs(c.Movement()->CurrentAxisPosition()), 0.8f) << axis;
        EXPECT_NEAR(Y(c), 1.f, kRayNoise) << axis;
        EXPECT_TRUE(rec.died.empty()) << axis;
        DestroyImmediate(c.gameObject());
    }
}

TEST_F(MovementTest, AGapKillsARunnerButAFlierCrossesItAtThePathHeight) {
    {
        Character& c = Runner(90.f);
        auto& rec = chartest::NewRecorder();
        rec.Watch(c);
        int precipice = 0;
        c.Movement()->OnOverThePrecipice.Add(&rec, [&] { ++precipice; });
        c.StartMoving();
        ASSERT_TRUE(StepUntil([&] { return !rec.died.empty(); }, 240));
        EXPECT_EQ(rec.died, std::vector<bool>{true});
        EXPECT_EQ(rec.reviveAvailable, 0);
        EXPECT_GT(c.Movement()->DistanceTraveled(), 100.f);
        EXPECT_FALSE(c.Movement()->IsMoving());
        Step(10);
        EXPECT_EQ(precipice, 1);  // the kill stopped the run at the first call
        EXPECT_EQ(std::get<0>(GameEventManager::Instance().PlayerSpeedUpdated.last()), 0.f);
        DestroyImmediate(c.gameObject());
    }
    {
        Character& c = Runner(90.f);
        auto& rec = chartest::NewRecorder();
        rec.Watch(c);
        c.StartMoving();
        c.SetState(ECharState::Fly);
        bool sawGap = false;
        for (int i = 0; i < 600 && c.Movement()->DistanceTraveled() < 115.f; ++i) {
            Step();
            const float d = c.Movement()->DistanceTraveled();
            if (d > 100.5f && d < 109.5f) {
                sawGap = true;
                ASSERT_EQ(Y(c), 0.f) << d;
            }
        }
        EXPECT_TRUE(sawGap);
        EXPECT_GE(c.Movement()->DistanceTraveled(), 115.f);
        EXPECT_NEAR(Y(c), 1.f, kRayNoise);  // on the far side it stands on the road again
        EXPECT_TRUE(rec.died.empty());
        EXPECT_TRUE(c.Alive());
    }
}

TEST_F(MovementTest, WithNobodyStoppingItThePrecipiceIsRaisedEveryFrame) {
    Character& c = Runner(95.f);
    c.Movement()->OnOverThePrecipice.Remove(&c, &Character::ApplyFatalDamage);
    auto& rec = chartest::NewRecorder();
    int precipice = 0;
    c.Movement()->OnOverThePrecipice.Add(&rec, [&] { ++precipice; });
    c.StartMoving();
    ASSERT_TRUE(StepUntil([&] { return precipice > 0; }, 240));
    Step(5);
    EXPECT_EQ(precipice, 6);
    c.Movement()->StopMoving();
    Step(5);
    EXPECT_EQ(precipice, 6);  // standing over the gap is not running off it
}

TEST_F(MovementTest, TheSidewaysOffsetNeverExceedsHalfTheLevelWidth) {
    Character& c = Runner(115.f);
    c.StartMoving();
    float widest = 0.f;
    for (float axis : {0.5f, -0.5f}) {
        c.Move(0.2f, axis);
        for (int i = 0; i < 90; ++i) {
            Step();
            const float offset = c.Movement()->CurrentAxisPosition();
            ASSERT_LE(std::fabs(offset), 3.f) << axis << " frame " << i;
            widest = std::fmax(widest, std::fabs(offset));
        }
        EXPECT_EQ(c.Movement()->CurrentAxisPosition(), axis > 0.f ? 3.f : -3.f);
        EXPECT_FLOAT_EQ(c.transform().position().x, axis > 0.f ? -3.f : 3.f);
    }
    EXPECT_EQ(widest, 3.f);
}

TEST_F(MovementTest, AMoveToAPointArrivesOnceSnapsToTheTargetAndIgnoresMovesMeanwhile) {
    struct Case {
        float start, target, axis;
    };
    const Case cases[] = {{120.f, 140.f, 1.f}, {150.f, 140.f, -0.5f}};
    for (const Case& k : cases) {
        Character& c = Runner(k.start);
        CharMovement& m = *c.Movement();
        c.StartMoving();
        std::vector<float> arrivals;
        m.MoveToPoint(k.target, k.axis, [&] { arrivals.push_back(m.DistanceTraveled()); });
        EXPECT_TRUE(m.IsMovingToPoint());
        for (int i = 0; i < 600 && arrivals.empty(); ++i) {
            m.Move(0.5f, 1.f);  // steering and full speed: both ignored during the walk
            const float before = m.DistanceTraveled();
            Step();
            if (arrivals.empty()) {
                // Never faster than what is left (plus one step of acceleration).
                ASSERT_LE(std::fabs(m.DistanceTraveled() - before), std::fabs(k.target - before) + 1.f) << i;
            }
        }
        ASSERT_EQ(arrivals.size(), 1u) << k.start;
        EXPECT_EQ(arrivals[0], k.target) << k.start;
        EXPECT_FALSE(m.IsMovingToPoint());
        EXPECT_NEAR(m.CurrentAxisPosition(), k.axis, 0.05f) << k.start;
        c.SetState(ECharState::Combat);  // what the level flow does on arrival
        Step(60);
        EXPECT_EQ(arrivals.size(), 1u) << k.start;
        EXPECT_NEAR(m.DistanceTraveled(), k.target, 0.5f) << k.start;
        DestroyImmediate(c.gameObject());
    }
}

TEST_F(MovementTest, AMoveToWhereTheCharacterAlreadyStandsNeverCallsBack) {
    Character& c = Runner(130.f);
    CharMovement& m = *c.Movement();
    c.StartMoving();
    int arrivals = 0;
    m.MoveToPoint(130.f, 0.f, [&] { ++arrivals; });
    EXPECT_FALSE(m.IsMovingToPoint());
    Step(60);
    EXPECT_EQ(arrivals, 0);
    EXPECT_GT(m.DistanceTraveled(), 131.f);  // it simply runs on
}

TEST_F(MovementTest, DistancesBeyondThePathWrapToItsStart) {
    const float length = pathComponent->length();
    ASSERT_NEAR(length, 200.f, 1e-3f);
    const struct {
        float distance, z;
    } cases[] = {{length + 30.f, 30.f}, {2.f * length + 130.f, 130.f}, {-20.f, length - 20.f}};
    for (const auto& k : cases) {
        const glm::vec3 p = PathManager::GetPositionOnPath(k.distance);
        EXPECT_NEAR(p.z, k.z, 1e-3f) << k.distance;
        EXPECT_NEAR(p.x, 0.f, 1e-4f) << k.distance;
    }
    Character& c = Runner(0.f);
    c.Movement()->SetPosition(length + 30.f);
    EXPECT_NEAR(c.transform().position().z, 30.f, 1e-3f);
    EXPECT_NEAR(Y(c), 1.f, kRayNoise);
    EXPECT_NEAR(Rotation::ToEuler(c.transform().rotation()).y, 0.f, 1e-3f);
}

TEST(PathManager, WithoutAPathManagerTheLookupsAnswerTheOrigin) {
    test::World world;
    EXPECT_EQ(PathManager::CurrentPath(), nullptr);
    EXPECT_EQ(PathManager::GetPositionOnPath(12.f), glm::vec3(0.f));
    EXPECT_EQ(PathManager::GetRotationOnPath(12.f), glm::quat(1.f, 0.f, 0.f, 0.f));
}

}  // namespace
