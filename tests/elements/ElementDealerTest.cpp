#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "elements/ElementDealer.h"
#include "elements/ElementDealerFixture.h"

namespace {

using test::DealInputs;
using test::ElementsOf;
using test::Obstacle;
using test::Target;
using E = EElement;

constexpr E Fire = E::Fire, Stone = E::Stone, Ice = E::Ice, Light = E::Light, Void = E::Void, None = E::None;

bool Has(const std::vector<E>& list, E e) { return std::find(list.begin(), list.end(), e) != list.end(); }

// Four owned elements, no history, target/obstacle/target/obstacle: each target is drawn from
// what is left, the obstacles from the two left after that. The expected slots follow the first
// four samples of each seed (worked out by hand: index = sample mod candidates left).
TEST(ElementDealer, DrawsEachSlotFromWhatIsLeft) {
    struct Case {
        int seed;
        std::vector<E> expected;
    } cases[] = {
        {1, {Ice, Fire, Light, Stone}},
        {2, {Stone, Fire, Ice, Light}},
        {3, {Stone, Light, Fire, Ice}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        DealInputs in;
        in.owned = {Fire, Stone, Ice, Light};
        in.slots = {{Target(), Obstacle(), Target(), Obstacle()}};
        ElementDealer dealer = in.Dealer(c.seed);
        const ElementSlots& slots = dealer.LevelElementsData();
        ASSERT_EQ(slots.size(), 4u);
        EXPECT_EQ(ElementsOf(slots), c.expected);
        EXPECT_EQ(slots[0]->targetLevel, 1);
        EXPECT_EQ(slots[1]->targetLevel, 0);
        EXPECT_EQ(slots[2]->targetLevel, 2);
        EXPECT_EQ(slots[3]->targetLevel, 0);
        EXPECT_EQ(dealer.TargetElements(), (std::vector<E>{c.expected[0], c.expected[2]}));
    }
}

TEST(ElementDealer, ForcedElementIsNeverDrawnAndItsRestIsIgnored) {
    // Ice is forced into the target slot; its rest record would otherwise make it the obstacle's
    // fallback once the fresh candidates run out.
    for (int seed = 1; seed <= 20; ++seed) {
        DealInputs in;
        in.owned = {Fire, Ice};
        in.used[0] = {{Ice, 1}};
        in.slots = {{Target(), Obstacle(), Target(Ice)}};
        ElementDealer dealer = in.Dealer(seed);
        const ElementSlots& slots = dealer.LevelElementsData();
        EXPECT_EQ(ElementsOf(slots), (std::vector<E>{Fire, None, Ice})) << seed;
        EXPECT_EQ(slots[2]->targetLevel, 2);
    }
}

TEST(ElementDealer, NewlyWonElementsTakeTheTargetSlotsWithoutADraw) {
    struct Case {
        int seed;
        E obstacle;  // the first sample goes to the obstacle, the targets took none
    } cases[] = {{1, Stone}, {2, Light}, {3, Light}};
    for (const Case& c : cases) {
        DealInputs in;
        in.owned = {Fire, Stone, Ice, Light};
        in.opened[0] = {{Fire, 1}, {Ice, 2}};  // stored out of order: the heavier one comes first
        in.slots = {{Target(), Target(), Obstacle()}};
        ElementDealer dealer = in.Dealer(c.seed);
        EXPECT_EQ(ElementsOf(dealer.LevelElementsData()), (std::vector<E>{Ice, Fire, c.obstacle})) << c.seed;
    }
}

TEST(ElementDealer, RestingElementsAreOnlyAFallback) {
    // Fire rests; Stone is fresh, so the single target is Stone whatever the seed, and the
    // obstacle falls back on Fire.
    for (int seed = 1; seed <= 20; ++seed) {
        DealInputs in;
        in.owned = {Fire, Stone};
        in.used[0] = {{Fire, 3}};
        in.slots = {{Target(), Obstacle()}};
        ElementDealer dealer = in.Dealer(seed);
        EXPECT_EQ(ElementsOf(dealer.LevelElementsData()), (std::vector<E>{Stone, Fire})) << seed;
    }
}

TEST(ElementDealer, FallbackPicksAmongTheLeastRestedByTheDraw) {
    struct Case {
        int seed;
        E first, second;
    } cases[] = {{1, Stone, Ice}, {2, Ice, Stone}, {3, Ice, Stone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        DealInputs in;
        ElementDealer dealer = in.Dealer(c.seed);
        std::vector<E> pool;
        ElementDealer::History used{{Fire, 3}, {Stone, 1}, {Ice, 1}};
        std::stable_sort(used.begin(), used.end(), [](auto& a, auto& b) { return a.weight < b.weight; });
        EXPECT_EQ(dealer.GetRandomElementType(pool, used), c.first);
        EXPECT_EQ(dealer.GetRandomElementType(pool, used), c.second);
        EXPECT_EQ(dealer.GetRandomElementType(pool, used), Fire);
        EXPECT_EQ(dealer.GetRandomElementType(pool, used), None);
    }
}

TEST(ElementDealer, ExcludedLayerKindNeverGivesTwoTargetsButMayGiveAnObstacle) {
    bool litObstacleBesideLitTarget = false;
    for (int seed = 1; seed <= 200; ++seed) {
        DealInputs in;
        in.owned = {Fire, Light, Stone, Ice, Void};
        in.layers = {{Fire, ELayerType::Lit},
                     {Light, ELayerType::Lit},
                     {Stone, ELayerType::Light},
                     {Ice, ELayerType::Light},
                     {Void, ELayerType::Light}};
        in.setup.excludeLayerGroups = {ELayerType::Lit};
        in.slots = {{Target(), Target(), Obstacle(), Obstacle()}};
        ElementDealer dealer = in.Dealer(seed);
        const std::vector<E> dealt = ElementsOf(dealer.LevelElementsData());
        const auto lit = [](E e) { return e == Fire || e == Light; };
        EXPECT_FALSE(lit(dealt[0]) && lit(dealt[1])) << seed;
        if ((lit(dealt[0]) || lit(dealt[1])) && (lit(dealt[2]) || lit(dealt[3])))
            litObstacleBesideLitTarget = true;
    }
    EXPECT_TRUE(litObstacleBesideLitTarget);
}

TEST(ElementDealer, LayerRuleIsOffWhenAnElementHasNoCatalogueEntry) {
    // Void has no entry: the rule cannot judge, so both lit elements may be targets together.
    bool bothLit = false;
    for (int seed = 1; seed <= 200 && !bothLit; ++seed) {
        DealInputs in;
        in.owned = {Fire, Light, Void};
        in.layers = {{Fire, ELayerType::Lit}, {Light, ELayerType::Lit}};
        in.setup.excludeLayerGroups = {ELayerType::Lit};
        in.slots = {{Target(), Target()}};
        ElementDealer dealer = in.Dealer(seed);
        const std::vector<E> dealt = ElementsOf(dealer.LevelElementsData());
        bothLit = (dealt[0] == Fire || dealt[0] == Light) && (dealt[1] == Fire || dealt[1] == Light);
    }
    EXPECT_TRUE(bothLit);
}

TEST(ElementDealer, FirstTargetIsNotPairedAgainUntilNothingElseIsLeft) {
    // Fire was shown with Ice before: with Fire first, the second target is Stone, never Ice.
    for (int seed = 1; seed <= 50; ++seed) {
        DealInputs in;
        in.owned = {Fire, Stone, Ice};
        in.opened[0] = {{Fire, 1}};
        in.combinations[0] = {{{Fire, Ice}}};
        in.slots = {{Target(), Target()}};
        ElementDealer dealer = in.Dealer(seed);
        EXPECT_EQ(ElementsOf(dealer.LevelElementsData()), (std::vector<E>{Fire, Stone})) << seed;
        EXPECT_FALSE(dealer.ShouldClearCombinations());
    }
    // Every partner was paired with Fire: the rule gives way and asks for the pairs to be forgotten.
    DealInputs in;
    in.owned = {Fire, Ice};
    in.opened[0] = {{Fire, 1}};
    in.combinations[0] = {{{Fire, Ice}}};
    in.slots = {{Target(), Target()}};
    ElementDealer dealer = in.Dealer(1);
    EXPECT_EQ(ElementsOf(dealer.LevelElementsData()), (std::vector<E>{Fire, Ice}));
    EXPECT_TRUE(dealer.ShouldClearCombinations());
}

TEST(ElementDealer, SlotsNothingCouldFillShareTheFirstRecordOfTheirKind) {
    // Three elements for two targets and two obstacles: the second obstacle shares the first's
    // very record.
    DealInputs in;
    in.owned = {Fire, Stone, Ice};
    in.slots = {{Target(), Obstacle(), Target(), Obstacle()}};
    ElementDealer dealer = in.Dealer(4);
    const ElementSlots& slots = dealer.LevelElementsData();
    EXPECT_EQ(slots[3], slots[1]);
    EXPECT_EQ(std::set<E>({slots[0]->element, slots[1]->element, slots[2]->element}),
              std::set<E>({Fire, Stone, Ice}));

    // One element for two targets: the shared target record keeps the later of its two numbers,
    // and an obstacle with nothing of its kind dealt keeps a record that says None.
    DealInputs one;
    one.owned = {Fire};
    one.slots = {{Target(), Obstacle(), Target()}};
    ElementDealer single = one.Dealer(4);
    const ElementSlots& shared = single.LevelElementsData();
    EXPECT_EQ(ElementsOf(shared), (std::vector<E>{Fire, None, Fire}));
    EXPECT_EQ(shared[2], shared[0]);
    EXPECT_EQ(shared[0]->targetLevel, 2);
    EXPECT_FALSE(shared[1]->isTarget);
}

TEST(ElementDealer, CancelGatePutsTheCancelElementIntoEveryObstacle) {
    for (const bool cancel : {false, true}) {
        DealInputs in;
        in.owned = {Fire, Stone, Ice, Light};
        in.cancel = cancel;
        in.setup.cancelElement = E::Cancel;
        in.slots = {{Target(), Obstacle(), Target(), Obstacle()}};
        ElementDealer dealer = in.Dealer(1);
        const ElementSlots& slots = dealer.LevelElementsData();
        const std::vector<E> expected = cancel ? std::vector<E>{Ice, E::Cancel, Light, E::Cancel}
                                               : std::vector<E>{Ice, Fire, Light, Stone};
        EXPECT_EQ(ElementsOf(slots), expected) << cancel;
        EXPECT_EQ(slots[0]->targetLevel, 1);
        EXPECT_EQ(slots[2]->targetLevel, 2);
        EXPECT_TRUE(slots[0]->isTarget);
        EXPECT_FALSE(slots[1]->isTarget);
    }
}

TEST(ElementDealer, BossGetsTwoElementsOnlyWhenTheDrawAllowsAndTwoRemain) {
    struct Case {
        float factor;
        std::vector<E> owned;
        std::size_t bossSlots;
    } cases[] = {
        {1.f, {Fire, Stone, Ice}, 2},  // the draw never exceeds the factor
        {1.f, {Fire, Stone}, 1},       // only one element is left besides the run's target
        {0.f, {Fire, Stone, Ice}, 1},  // the draw is above the factor
    };
    for (const Case& c : cases) {
        DealInputs in;
        in.owned = c.owned;
        in.setup.twoElementsFactor = c.factor;
        in.slots = {{Target()}};
        ElementDealer dealer = in.Dealer(1);
        const std::vector<E> boss = dealer.BossElements();
        ASSERT_EQ(boss.size(), c.bossSlots) << c.factor << " " << c.owned.size();
        const E runTarget = dealer.TargetElements().at(0);
        EXPECT_FALSE(Has(boss, runTarget));
        for (const ElementSlot& s : dealer.BossElementsData()) EXPECT_TRUE(s->isTarget);
    }
}

TEST(ElementDealer, SameSeedAndHistoryDealTheSame) {
    DealInputs in;
    in.owned = {Fire, Stone, Ice, Light, Void};
    in.used[0] = {{Stone, 2}};
    in.slots = {{Target(), Obstacle(), Target(), Obstacle(), Obstacle()}};
    for (int seed : {1, 9, 42}) {
        ElementDealer first = in.Dealer(seed);
        ElementDealer again = in.Dealer(seed);
        EXPECT_EQ(ElementsOf(first.LevelElementsData()), ElementsOf(again.LevelElementsData()));
        EXPECT_EQ(first.BossElements(), again.BossElements());
    }
}

TEST(ElementDealer, WithoutALevelSequenceThereAreNoSlots) {
    DealInputs in;
    in.owned = {Fire, Stone};
    ElementDealer dealer = in.Dealer(1);
    EXPECT_TRUE(dealer.LevelElementsData().empty());
    EXPECT_TRUE(dealer.TargetElements().empty());
}

TEST(ElementDealer, LitTargetComesFirstAndFeedsTheFirstAmount) {
    DealInputs in;
    in.owned = {Stone, Fire};
    in.opened[0] = {{Stone, 2}, {Fire, 1}};  // Stone is dealt first
    in.layers = {{Fire, ELayerType::Lit}, {Stone, ELayerType::Light}};
    in.slots = {{Target(), Target()}};
    ElementDealer dealer = in.Dealer(1);
    const ElementSlots& slots = dealer.LevelElementsData();
    ASSERT_EQ(ElementsOf(slots), (std::vector<E>{Stone, Fire}));
    EXPECT_EQ(dealer.GetElementsOrderedByLayer(dealer.TargetElements()), (std::vector<E>{Fire, Stone}));
    EXPECT_EQ(slots[1]->targetLevel, 1);
    EXPECT_EQ(slots[0]->targetLevel, 2);
    // One element is left as it is, and renumbers nothing.
    EXPECT_EQ(dealer.GetElementsOrderedByLayer({Stone}), (std::vector<E>{Stone}));
    EXPECT_EQ(slots[0]->targetLevel, 2);
}

}  // namespace
