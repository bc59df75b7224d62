/*
 * Switches between groups of game objects and reads the outcome from their active flags.
 * SwitchState goes through the groups in list order, showing the chosen one and hiding the rest,
 * so an object in two groups keeps what the later group gave it. The return value tells whether
 * anything was applied.
 */
#include <gtest/gtest.h>

#include "flow/StateSwitcher.h"
#include "platform/core/Engine.h"
#include "support/World.h"

using namespace engine;

namespace {

// Two states: win = {a, shared}, lose = {b, shared}.
struct Fixture {
    // Declared first because members are initialised in this order: the world must exist before
    // the objects are created, and it is destroyed after the other members.
    test::World world;
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    GameObject& shared = GameObject::Create("shared");
    StateSwitcher& switcher = GameObject::Create("switcher").AddComponent<StateSwitcher>();

    Fixture() { switcher.objects = {StateSwitcherData{{&a, &shared}}, StateSwitcherData{{&b, &shared}}}; }
    // Joins the names in a fixed order, so "abshared" means all three are active.
    std::string Visible() const {
        std::string s;
        for (const GameObject* go : {&a, &b, &shared})
            if (go->activeSelf()) s += go->name();
        return s;
    }
};

TEST(StateSwitcher, TheCurrentStateIsOnlyReappliedWhenForced) {
    Fixture f;
    // As designed: everything visible.
    EXPECT_FALSE(f.switcher.SwitchState(0, false));
    EXPECT_EQ(f.Visible(), "abshared");
    EXPECT_TRUE(f.switcher.SwitchState(0, true));
    // shared is in state 1 as well, which comes later and hides it.
    EXPECT_EQ(f.Visible(), "a");
}

TEST(StateSwitcher, SwitchingShowsTheChosenGroupAndHidesTheOthers) {
    Fixture f;
    EXPECT_TRUE(f.switcher.SwitchState(1, false));
    EXPECT_EQ(f.switcher.currentState(), 1);
    EXPECT_EQ(f.Visible(), "bshared");
    EXPECT_FALSE(f.switcher.SwitchState(1, false));
    EXPECT_TRUE(f.switcher.SwitchState(0, false));
    EXPECT_EQ(f.Visible(), "a");
}

TEST(StateSwitcher, AStateOutsideTheListHidesEverything) {
    for (int state : {2, -1}) {
        Fixture f;
        // No group has index 2 or -1, so each one is treated as not chosen. The number is still
        // kept as the current state.
        EXPECT_TRUE(f.switcher.SwitchState(state, false)) << state;
        EXPECT_EQ(f.Visible(), "") << state;
        EXPECT_EQ(f.switcher.currentState(), state);
    }
}

TEST(StateSwitcher, DestroyedEntriesAreSkipped) {
    Fixture f;
    Destroy(f.a);
    f.world.Step();
    EXPECT_TRUE(f.switcher.SwitchState(1, false));
    EXPECT_EQ(f.switcher.SwitchState(0, false), true);
    // Only b is asked, since f.a no longer refers to a living object.
    EXPECT_FALSE(f.b.activeSelf());
}

TEST(StateSwitcher, SelectsItsInitialStateWhenItStartsIfAsked) {
    for (bool initiate : {true, false}) {
        test::World world;
        GameObject& win = GameObject::Create("win");
        GameObject& lose = GameObject::Create("lose");
        StateSwitcher* switcher;
        {
            BuildScope scope;
            switcher = &GameObject::Create("switcher").AddComponent<StateSwitcher>();
            switcher->objects = {StateSwitcherData{{&win}}, StateSwitcherData{{&lose}}};
            // Set inside the scope, so the value is in place when the step below starts the
            // component.
            switcher->initialState = 1;
            switcher->initiateOnStart = initiate;
        }
        world.Step();
        EXPECT_EQ(switcher->currentState(), initiate ? 1 : 0);
        // Without the initial switch no group is touched: the state reads 0 and both objects stay
        // visible.
        EXPECT_EQ(win.activeSelf(), !initiate);
        EXPECT_TRUE(lose.activeSelf());
    }
}

}  // namespace
