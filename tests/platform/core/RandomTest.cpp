/*
 * Checks that the random generator repeats itself for a given seed, restarts with each engine, and
 * respects the bounds of its ranges. Every test creates an Engine before drawing numbers.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

using engine::Random;

TEST(Random, TheSameSeedDrawsTheSameNumbers) {
    engine::Engine engine;
    Random::InitState(42);
    float a[5];
    for (float& v : a) v = Random::value();
    Random::InitState(42);
    for (float v : a) EXPECT_EQ(Random::value(), v);
}

TEST(Random, EveryEngineStartsFromTheSameSeedWhateverRanBefore) {
    float first[3];
    {
        engine::Engine engine;
        for (float& v : first) v = Random::value();
        // Reseeds and draws so that the generator is left in a different state, which the next
        // engine must not inherit.
        Random::InitState(99);
        Random::value();
    }
    engine::Engine next;
    for (float v : first) EXPECT_EQ(Random::value(), v);
}

TEST(Random, RangesFollowTheEngineRules) {
    engine::Engine engine;
    Random::InitState(7);
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int n = Random::Range(0, 3);  // the top is never drawn
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        sawTop |= n == 2;
        float f = Random::Range(0.1f, 1.f);
        ASSERT_GE(f, 0.1f);
        ASSERT_LE(f, 1.f);
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.f);
    }
    EXPECT_TRUE(sawTop);
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}
