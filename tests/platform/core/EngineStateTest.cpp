/*
 * Checks that state objects kept per type belong to one Engine: nested engines do not share them,
 * and they die with their engine, last made first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

using engine::Engine;

namespace {
// Set while the order test runs and null otherwise, so a state destroyed at another time records
// nothing.
std::vector<std::string>* destroyed = nullptr;

struct Counter {
    int value = 0;
};
struct First {
    ~First() {
        if (destroyed) destroyed->push_back("first");
    }
};
struct Second {
    ~Second() {
        if (destroyed) destroyed->push_back("second");
    }
};
}  // namespace

TEST(EngineState, EachEngineStartsCleanAndTheOuterOneKeepsItsOwn) {
    Engine outer;
    outer.State<Counter>().value = 5;
    {
        Engine inner;
        EXPECT_EQ(inner.FindState<Counter>(), nullptr);
        EXPECT_EQ(inner.State<Counter>().value, 0);
        inner.State<Counter>().value = 9;
        EXPECT_EQ(&Engine::Current(), &inner);
    }
    EXPECT_EQ(&Engine::Current(), &outer);
    ASSERT_NE(outer.FindState<Counter>(), nullptr);
    EXPECT_EQ(outer.State<Counter>().value, 5);
}

TEST(EngineState, IsDestroyedWithItsEngineInReverseOrderOfMaking) {
    std::vector<std::string> log;
    destroyed = &log;
    {
        Engine e;
        // Second is made before First, so its entry must come last in the log.
        e.State<Second>();
        e.State<First>();
        EXPECT_TRUE(log.empty());
    }
    destroyed = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}
