/*
 * Checks the records that steer later deals: which elements rest, which newly won ones are still
 * mandatory, and which targets were shown together. The functions change the caller's lists in
 * place, so most tests build a list, pass it through and compare the whole outcome. The last test
 * closes the circle by feeding the changed lists back into a dealer and looking at the next level.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "elements/ElementDealerFixture.h"
#include "elements/ElementHistory.h"

namespace {

using E = EElement;
using Data = ElementHistory::GeneratorData;
using Combination = ElementHistory::GeneratorCombinationData;
using test::DealInputs;
using test::Obstacle;
using test::Target;

// Makes a new record on each call, with target level 0.
ElementSlot Slot(E e, bool isTarget) { return std::make_shared<ElementSpawnerSetupData>(e, isTarget, 0); }

// Order counts as well as content, so these comparisons also pin where a record is kept or
// appended.
bool Same(const std::vector<Data>& a, const std::vector<Data>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].element != b[i].element || a[i].weight != b[i].weight) return false;
    return true;
}

// Used for failure messages only. Elements appear as their enum numbers, each followed by a colon
// and the weight.
std::string Describe(const std::vector<Data>& list) {
    std::string out;
    for (const Data& d : list) out += std::to_string(int(d.element)) + ":" + std::to_string(d.weight) + " ";
    return out;
}

// Winning Fire again lifts its record from 1 to 3 where it stands, and the second repeat leaves it
// at 3 instead of adding up. Ice has no record yet and goes to the end.
TEST(ElementHistory, ElementWonTwiceHasOneOpenedRecord) {
    ElementGeneratorSetup setup;
    setup.newElementMandatoryLevels = 3;
    std::vector<Data> opened{{E::Stone, 1}, {E::Fire, 1}};
    ElementHistory::Open(opened, E::Ice, setup);
    ElementHistory::Open(opened, E::Fire, setup);
    ElementHistory::Open(opened, E::Fire, setup);
    EXPECT_TRUE(Same(opened, {{E::Stone, 1}, {E::Fire, 3}, {E::Ice, 3}})) << Describe(opened);
}

// After a completed level: the lists count down first, then the level's slots are recorded.
TEST(ElementHistory, CompletedLevelCountsDownThenRecordsWhatItShowed) {
    // Weights count the levels still to go. An Ice record of 3 falls to 2, and as resting an
    // obstacle would give only 1, the 2 stays. An opened Fire of 1 falls to 0 and is removed, so
    // Fire no longer counts as mandatory and gets the target weight of 5 in the same call.
    struct Case {
        const char* name;
        std::vector<Data> used, opened;
        ElementSlots slots;
        bool cancel;
        std::vector<Data> expectedUsed, expectedOpened;
    };
    ElementGeneratorSetup setup;  // usedWeight 1, usedWeightTarget 5
    const Case cases[] = {
        {"a target rests at the full target weight",
         {},
         {},
         {Slot(E::Fire, true), Slot(E::Ice, false)},
         false,
         {{E::Fire, 5}, {E::Ice, 1}},
         {}},
        {"an obstacle at weight 1 drops out, then rests again",
         {{E::Ice, 1}},
         {},
         {Slot(E::Ice, false)},
         false,
         {{E::Ice, 1}},
         {}},
        {"an obstacle at weight 3 keeps the higher weight once counted down",
         {{E::Ice, 3}, {E::Stone, 2}},
         {},
         {Slot(E::Ice, false)},
         false,
         {{E::Ice, 2}, {E::Stone, 1}},
         {}},
        {"an element in its mandatory period does not rest, and counts down as a target",
         {},
         {{E::Fire, 2}, {E::Ice, 2}},
         {Slot(E::Fire, true), Slot(E::Stone, true), Slot(E::Ice, false)},
         false,
         {{E::Stone, 5}},
         {{E::Fire, 1}, {E::Ice, 2}}},
        {"the last mandatory level ends the opened record and the element then rests",
         {},
         {{E::Fire, 1}},
         {Slot(E::Fire, true)},
         false,
         {{E::Fire, 5}},
         {}},
        {"with the cancel gate on the cancel element never rests",
         {},
         {},
         {Slot(E::Fire, true), Slot(E::Cancel, false)},
         true,
         {{E::Fire, 5}},
         {}},
        {"a slot nothing filled rests nothing",
         {},
         {},
         {Slot(E::None, false), Slot(E::Fire, false)},
         false,
         {{E::Fire, 1}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied because the call changes both lists in place while the cases are const.
        std::vector<Data> used = c.used, opened = c.opened;
        // The order inside this call shows in the results: recording before counting down would
        // leave a fresh target at 4 instead of 5.
        ElementHistory::CountDownAndRecord(used, opened, c.slots, setup, c.cancel);
        EXPECT_TRUE(Same(used, c.expectedUsed)) << Describe(used);
        EXPECT_TRUE(Same(opened, c.expectedOpened)) << Describe(opened);
    }
}

// Ice stands before Fire in the slots but the pair is stored as Fire, Ice. With one fixed order,
// the same two targets dealt the other way round match the stored pair and add no second record.
// The obstacle between them is left out.
TEST(ElementHistory, TargetsShownTogetherAreRecordedOnceInElementOrder) {
    std::vector<Combination> combinations;
    ElementHistory::RecordCombination(
        combinations, {Slot(E::Ice, true), Slot(E::Stone, false), Slot(E::Fire, true)}, false);
    ASSERT_EQ(combinations.size(), 1u);
    EXPECT_EQ(combinations[0].elements, (std::vector<E>{E::Fire, E::Ice}));
    ElementHistory::RecordCombination(combinations, {Slot(E::Fire, true), Slot(E::Ice, true)}, false);
    EXPECT_EQ(combinations.size(), 1u);
    // A run of a single slot records nothing.
    ElementHistory::RecordCombination(combinations, {Slot(E::Stone, true)}, false);
    EXPECT_EQ(combinations.size(), 1u);
}

// Fire is in the first slot, so both pairs containing Fire go and Stone with Ice stays. The pair
// just shown is added after the clearing; otherwise it would be forgotten too.
TEST(ElementHistory, ClearingForgetsThePairsOfTheFirstSlot) {
    std::vector<Combination> combinations{{{E::Fire, E::Ice}}, {{E::Stone, E::Ice}}, {{E::Fire, E::Stone}}};
    ElementHistory::RecordCombination(combinations, {Slot(E::Fire, true), Slot(E::Ice, true)}, true);
    ASSERT_EQ(combinations.size(), 2u);
    EXPECT_EQ(combinations[0].elements, (std::vector<E>{E::Stone, E::Ice}));
    EXPECT_EQ(combinations[1].elements, (std::vector<E>{E::Fire, E::Ice}));
}

// Winning a level moves the history on, and the next level deals by it: what was a target rests
// and is dealt only when nothing fresh is left; a failed or restarted level changes nothing, so
// it deals the same again.
TEST(ElementHistory, WinningChangesTheNextDealAsTheHistorySays) {
    for (int level = 1; level <= 30; ++level) {
        SCOPED_TRACE(level);
        DealInputs in;
        // Five elements for three slots leave exactly two that were not shown, enough for both
        // targets of the next level but not for its obstacle.
        in.owned = {E::Fire, E::Stone, E::Ice, E::Light, E::Void};
        in.slots = {{Target(), Obstacle(), Target()}};
        ElementDealer played = in.Dealer(level);
        // Taken before the history changes, because a dealer reads these inputs through callbacks
        // and a deal made later would see the new lists.
        const std::vector<E> targets = played.TargetElements();
        ElementDealer restarted = in.Dealer(level);
        EXPECT_EQ(restarted.TargetElements(), targets);

        // The lists start empty, so nothing counts down here. Both targets enter at 5 and the
        // obstacle at 1, which makes the obstacle the least rested.
        ElementHistory::CountDownAndRecord(in.used[0], in.opened[0], played.LevelElementsData(), in.setup,
                                           false);
        ElementHistory::RecordCombination(in.combinations[0], played.LevelElementsData(), false);
        ElementDealer next = in.Dealer(level + 1);
        const ElementSlots& nextSlots = next.LevelElementsData();
        const ElementSlots& slots = played.LevelElementsData();
        // Two elements were not shown: they are the next targets. Nothing fresh is left for the
        // obstacle, which falls back on the least rested: the last obstacle.
        std::set<E> fresh(in.owned.begin(), in.owned.end());
        for (const ElementSlot& s : slots) fresh.erase(s->element);
        // Compared as a set, since the draw decides which of the two fresh elements takes which
        // target slot.
        EXPECT_EQ(std::set<E>({nextSlots[0]->element, nextSlots[2]->element}), fresh);
        EXPECT_EQ(nextSlots[1]->element, slots[1]->element);
    }
}

}  // namespace
