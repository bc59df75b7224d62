/*
 * Checks how a hero's store turns pickups into two amounts, reported as shares of its maximum. A
 * pickup names a level slot, and that slot's kind and target level decide whether the store fills
 * or drains and which amount is touched first. The fixture prepares the starting amounts through
 * that same path, then switches slot 0 to the case's rule. Expected values are written in units
 * and divided by the maximum of 10 before they are compared.
 */
#include <gtest/gtest.h>

#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/HeroSlot.h"
#include "elements/CharElements.h"
#include "elements/Element.h"
#include "elements/ElementsProcessor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/World.h"

namespace {

using engine::GameObject;

// A hero store whose level has one slot, set to the case's target level and kind.
class CharElementsTest : public ::testing::Test {
protected:
    // Valid only for starting pairs that add up to 10 or less. Above that, filling the second
    // amount would take from the first, and the two checks below would fail before the case
    // begins.
    CharElements& Store(int targetLevel, bool isTarget, float first, float second) {
        GameObject& go = GameObject::Create("Hero");
        auto& store = go.AddComponent<CharElements>();
        store.maxElements = 10.f;
        world.Step();  // Start: no generator, the fixed four slots
        // Bring the amounts to the case's start through the store's own rules: the half-and-half
        // rule caps each at 5, so fill past that by target levels 1 and 2.
        SetSlot(store, 1, true);
        store.ApplyElement(0, first);
        SetSlot(store, 2, true);
        store.ApplyElement(0, second);
        EXPECT_FLOAT_EQ(store.First(), first / 10.f);
        EXPECT_FLOAT_EQ(store.Second(), second / 10.f);
        // The case's rule goes in last, so the two preparing fills above run under levels 1 and 2
        // whatever the case asks for.
        SetSlot(store, targetLevel, isTarget);
        return store;
    }
    static void SetSlot(CharElements& store, int targetLevel, bool isTarget) {
        store.LevelElements()[0]->targetLevel = targetLevel;
        store.LevelElements()[0]->isTarget = isTarget;
    }

    test::World world;
};

// The two amounts share the maximum of 10. In the first case 6 + 3 gives 9, which leaves room for
// 1, so the second amount drops from 3 to 1. In the third, a drain of 3 takes the 2 the first
// amount has and the missing 1 from the second, 5 to 4.
TEST_F(CharElementsTest, TargetsFillAndObstaclesDrainByTheSlotsTargetLevel) {
    struct Case {
        const char* name;
        int targetLevel;
        bool isTarget;
        float first, second, amount;
        float expectedFirst, expectedSecond;
    } cases[] = {
        {"the amount just filled wins", 1, true, 6, 3, 3, 9, 1},
        {"the second amount likewise", 2, true, 3, 6, 3, 1, 9},
        {"the first amount pays first, the rest from the second", 1, false, 2, 5, 3, 0, 4},
        {"an amount that can pay leaves the other", 1, false, 4, 5, 3, 1, 5},
        {"an empty first amount passes it all on", 1, false, 0, 5, 3, 0, 2},
        {"the second pays first on level 2", 2, false, 5, 2, 3, 4, 0},
        {"level 0 fills both by half, each capped at half the maximum", 0, true, 4, 4, 4, 5, 5},
        {"the cap also pulls a fuller amount down", 3, true, 8, 0, 2, 5, 1},
        {"level 0 drains both by half", 0, false, 3, 1, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharElements& store = Store(c.targetLevel, c.isTarget, c.first, c.second);
        // Shares run from 0 to 1, so -1 shows up as a failure if the event never arrives.
        float hubFirst = -1.f, hubSecond = -1.f;
        auto seen = GameEventManager::Instance().PlayerElementsUpdated.Subscribe([&](float p, float q) {
            hubFirst = p;
            hubSecond = q;
        });
        store.ApplyElement(0, c.amount);
        EXPECT_FLOAT_EQ(store.First(), c.expectedFirst / 10.f);
        EXPECT_FLOAT_EQ(store.Second(), c.expectedSecond / 10.f);
        EXPECT_FLOAT_EQ(hubFirst, c.expectedFirst / 10.f);
        EXPECT_FLOAT_EQ(hubSecond, c.expectedSecond / 10.f);
    }
}

TEST_F(CharElementsTest, WithoutAGeneratorTheHeroGathersFireAndStone) {
    auto& store = GameObject::Create("Hero").AddComponent<CharElements>();
    world.Step();
    const ElementSlots& slots = store.LevelElements();
    ASSERT_EQ(slots.size(), 4u);
    const EElement expected[] = {EElement::Fire, EElement::Ice, EElement::Stone, EElement::Lightning};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(slots[i]->element, expected[i]);
        // Targets and obstacles alternate, so Fire and Stone are gathered while Ice and Lightning
        // drain.
        EXPECT_EQ(slots[i]->isTarget, i % 2 == 0);
        EXPECT_EQ(slots[i]->targetLevel, 0);
    }
    // A pickup for a slot the level does not have changes nothing.
    store.ApplyElement(7, 50.f);
    store.ApplyElement(-1, 50.f);
    EXPECT_FLOAT_EQ(store.First(), 0.f);
}

}  // namespace
