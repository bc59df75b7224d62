/*
 * Checks particle emission, lifetime, play state, simulation space and ageing by stepping a world
 * and looking at the particles left. The expected numbers take 60 steps as one second. Make()
 * returns a system that emits without a call to Play, so tests that want exact counts set the rate
 * to zero and use bursts or Emit. Its long lifetime and zero speed keep particles alive and in
 * place unless a test changes them.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "support/World.h"

using namespace engine;

namespace {

struct Particles : ::testing::Test {
    test::World world;
    ParticleSystem& Make(const char* name = "fx") {
        GameObject& go = GameObject::Create(name);
        auto& ps = go.AddComponent<ParticleSystem>();
        // Both numbers of a pair are equal, which leaves no spread in the values.
        ps.startLifetime = {100.f, 100.f};  // nothing dies during a test unless asked
        ps.startSpeed = {0.f, 0.f};
        return ps;
    }
};

}  // namespace

TEST_F(Particles, EmissionFollowsRateTimesMultiplierAndStartSizeItsMultiplier) {
    struct Case {
        float rate, rateMult, sizeMult;
        int expected;  // after two seconds
    };
    // The expected count is rate × multiplier × 2 seconds: 5 × 3 × 2 = 30 in the last case.
    const Case cases[] = {{10, 1, 1, 20}, {10, 0.5f, 2, 10}, {30, 0, 1, 0}, {5, 3, 0.5f, 30}};
    for (const Case& c : cases) {
        ParticleSystem& ps = Make();
        ps.rateOverTime = c.rate;
        ps.emissionRateMultiplier = c.rateMult;
        ps.startSize = {0.4f, 0.4f};
        ps.startSizeMultiplier = c.sizeMult;
        world.Step(120);
        // The tolerance of one allows for a particle due right at the two-second mark.
        EXPECT_NEAR(ps.particleCount(), c.expected, 1) << c.rate << " x " << c.rateMult;
        for (const Particle& p : ps.particles()) ASSERT_FLOAT_EQ(p.startSize, 0.4f * c.sizeMult);
        Destroy(ps.gameObject());
        // Destroy takes effect at the end of a frame, so this step removes the old system before
        // the next case.
        world.Step();
    }
}

TEST_F(Particles, MaxParticlesCapsAndLifetimeRetires) {
    ParticleSystem& ps = Make();
    // One second at this rate would give 600 particles without the cap.
    ps.rateOverTime = 600;
    ps.maxParticles = 25;
    world.Step(60);
    EXPECT_EQ(ps.particleCount(), 25);

    ParticleSystem& shortLived = Make("short");
    shortLived.rateOverTime = 60;
    shortLived.startLifetime = {0.5f, 0.5f};
    // Two seconds is four lifetimes, long enough for births and deaths to balance at 60 × 0.5 =
    // 30.
    world.Step(120);
    EXPECT_NEAR(shortLived.particleCount(), 30, 2) << "half a second's worth is alive at any time";
}

TEST_F(Particles, BurstsFireOncePerCycleScaledByTheRateMultiplier) {
    ParticleSystem& ps = Make();
    ps.rateOverTime = 0;
    ps.duration = 1.f;
    // The multiplier halves the bursts to 4 and 2. The first fires in the very first step, the
    // second brings the total to 6, and the next cycle's first burst makes it 10 after 66 steps,
    // well before its second is due.
    ps.bursts = {{0.f, 8}, {0.5f, 4}};
    ps.emissionRateMultiplier = 0.5f;
    world.Step(1);
    EXPECT_EQ(ps.particleCount(), 4);
    world.Step(35);  // past 0.5 s
    EXPECT_EQ(ps.particleCount(), 6);
    world.Step(30);  // into the second cycle
    EXPECT_EQ(ps.particleCount(), 10);
}

TEST_F(Particles, StopLetsParticlesLiveOutClearEmptiesAndPlayRestarts) {
    ParticleSystem& ps = Make();
    ps.startLifetime = {0.5f, 0.5f};
    ps.rateOverTime = 20;
    world.Step(30);
    ASSERT_GT(ps.particleCount(), 0);
    ps.Stop();
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()) << "still showing its last particles";
    const int left = ps.particleCount();
    world.Step(10);
    EXPECT_LE(ps.particleCount(), left);
    // Together with the 10 steps above this makes 50, more than the 30 that the youngest particle
    // can live.
    world.Step(40);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());

    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    world.Step(30);
    EXPECT_GT(ps.particleCount(), 0);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying()) << "Clear does not stop emission";
    ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps.isStopped());
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Particles, PlayAndStopReachChildrenAndANonLoopingSystemEndsItself) {
    ParticleSystem& parent = Make("parent");
    ParticleSystem& child = Make("child");
    child.transform().SetParent(&parent.transform());
    // Only the parent is told to stop and play; the child's state shows that the call travels down
    // the hierarchy.
    parent.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(child.isStopped());
    parent.Play();
    EXPECT_TRUE(child.isEmitting());

    ParticleSystem& once = Make("once");
    once.looping = false;
    once.duration = 0.5f;
    once.rateOverTime = 20;
    once.startLifetime = {0.25f, 0.25f};
    // Emission ends after 30 steps and the last particles die by about step 45. So at step 40 the
    // system has merely stopped emitting, and at step 60 it has stopped entirely.
    world.Step(40);
    EXPECT_FALSE(once.isEmitting());
    world.Step(20);
    EXPECT_TRUE(once.isStopped());
    EXPECT_EQ(once.particleCount(), 0);

    ParticleSystem& idle = Make("idle");
    idle.Stop();
    idle.Emit(5);
    EXPECT_EQ(idle.particleCount(), 5) << "Emit works on a stopped system";
}

TEST_F(Particles, SimulationSpaceDecidesWhetherParticlesFollowTheEmitter) {
    GameObject& root = GameObject::Create("root");
    struct Case {
        ParticleSystemSimulationSpace space;
        float expectedWorldX;  // after the emitter moved 5 to the right
    };
    const Case cases[] = {{ParticleSystemSimulationSpace::Local, 5.f},
                          {ParticleSystemSimulationSpace::World, 0.f},
                          {ParticleSystemSimulationSpace::Custom, 3.f}};
    for (const Case& c : cases) {
        ParticleSystem& ps = Make();
        ps.rateOverTime = 0;
        // A point shape puts the particle exactly at the emitter, so any later offset comes from
        // the simulation space.
        ps.shape = ParticleSystemShape::Point;
        ps.simulationSpace = c.space;
        ps.customSimulationSpace = &root.transform();
        // The root is shared by the cases and was left at 3 by the one before, so it must go back
        // before emitting.
        root.transform().SetPosition({0, 0, 0});
        // The particle has to exist before the moves. Afterwards it follows the emitter to 5,
        // stays at 0, or follows the custom root to 3.
        ps.Emit(1);
        ps.transform().SetPosition({5, 0, 0});
        root.transform().SetPosition({3, 0, 0});
        world.Step();
        ASSERT_EQ(ps.particleCount(), 1);
        // Positions are stored in simulation space, so they are converted before comparing them in
        // the world.
        const glm::vec3 p = glm::vec3(ps.simulationToWorld() * glm::vec4(ps.particles()[0].position, 1.f));
        EXPECT_NEAR(p.x, c.expectedWorldX, 1e-4f) << static_cast<int>(c.space);
        Destroy(ps.gameObject());
        world.Step();
    }
}

TEST_F(Particles, GravityPullsDownInWorldSpaceAndColourAndSizeFollowAge) {
    ParticleSystem& ps = Make();
    ps.rateOverTime = 0;
    ps.shape = ParticleSystemShape::Point;
    ps.gravityModifier = 1.f;
    ps.startLifetime = {2.f, 2.f};
    ps.startColor = {1, 0.5f, 0, 1};
    ps.endColorTint = {1, 1, 1, 0};
    ps.startSize = {1.f, 1.f};
    ps.endSizeFactor = 3.f;
    ps.transform().SetEulerAngles({0, 0, 180});  // upside down: gravity must still pull to -y in the world
    ps.Emit(1);
    // One second is half the lifetime, so the end values are half applied: alpha 1 → 0 gives 0.5,
    // size factor 1 → 3 gives 2, and green keeps its 0.5 because its tint is 1. Free fall covers
    // about 4.9 units in that time, which passes the limit of -4.
    world.Step(60);
    ASSERT_EQ(ps.particleCount(), 1);
    const Particle& p = ps.particles()[0];
    const glm::vec3 w = glm::vec3(ps.simulationToWorld() * glm::vec4(p.position, 1.f));
    EXPECT_LT(w.y, -4.f);
    EXPECT_NEAR(ps.ColorOf(p).a, 0.5f, 0.02f);
    EXPECT_NEAR(ps.ColorOf(p).g, 0.5f, 1e-5f);
    EXPECT_NEAR(ps.SizeOf(p), 2.f, 0.05f);
}
