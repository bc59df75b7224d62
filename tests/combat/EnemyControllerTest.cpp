/*
 * Checks what a level pays and how its boss behaves from load to the end of the fight. The
 * LevelCurrency tests compare the computed reward with worked numbers and with WalkedReward, a
 * plain loop over the levels. The EnemyController tests build a Fight, whose constructor already
 * runs the first frame, then raise events on the shared GameEventManager and step the world. They
 * read the outcome from the boss's state, from its Combo, which serves as the count of blows, and
 * from the money in PlayerData. Blows are expected only after OnCombatStarted has been raised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "character/CharMovement.h"
#include "character/CharSetup.h"
#include "character/Character.h"
#include "combat/EnemiesListManager.h"
#include "combat/EnemyController.h"
#include "combat/NewSkinReward.h"
#include "common/GameEventManager.h"
#include "common/HeroSlot.h"
#include "elements/ElementGenerator.h"
#include "persistence/PlayerData.h"
#include "platform/core/GameObject.h"
#include "sequence/CurrencySetup.h"
#include "support/InventoryFixture.h"
#include "support/World.h"
#include "visuals/CharVisualManager.h"

using engine::GameObject;

namespace {

// --- the level's money ------------------------------------------------------------------------

CurrencySetup Settings(int base, int per, int add, int levelPeriod, int currencyPeriod, int divider) {
    CurrencySetup s;
    s.baseCurrency = base;
    s.addPerPeriod = per;
    s.addCurrency = add;
    s.addLevelPeriod = levelPeriod;
    s.currencyPeriod = currencyPeriod;
    s.failDivider = divider;
    return s;
}

// The reward as the design states it: walk the levels one by one, both counters ticking.
int WalkedReward(const CurrencySetup& s, int level, bool isFail) {
    // a and b count down to the next growth of the step and of the reward. Both start full, so
    // with a period of 2 the reward first grows on the third level. long long leaves room for the
    // sums before the result is narrowed to int.
    long long a = s.currencyPeriod, b = s.addLevelPeriod, base = s.baseCurrency, per = s.addPerPeriod;
    for (int i = 0; i < level; ++i) {
        // The step grows before the reward uses it, so when both fall on one level the reward
        // takes the new step: in the worked example level 7 raises the step from 15 to 20 and pays
        // 125 + 20 = 145.
        if (a == 0) per += s.addCurrency;
        // A period of 0 leaves the counter at -1 after its first hit, and a negative period starts
        // below 0. From there the counter only goes down, so it does not meet 0 again.
        a = (a == 0 ? s.currencyPeriod : a) - 1;
        if (b == 0) base += per;
        b = (b == 0 ? s.addLevelPeriod : b) - 1;
    }
    if (!isFail) return static_cast<int>(base);
    // Integer division drops the fraction towards zero: 110 / 3 is 36 and 100 / -3 is -33.
    return s.failDivider == 0 ? 0 : static_cast<int>(base / s.failDivider);
}

TEST(LevelCurrency, TheRewardGrowsByTheStepEveryPeriodAndTheStepGrowsEveryOtherPeriod) {
    // Base 100, a step of 10 that grows by 5 every 3 levels, a reward that grows every 2 levels,
    // and a fail divider of 3. The step rises to 15 on level 4, and the reward first uses it on
    // level 5: 110 + 15 = 125.
    const CurrencySetup example = Settings(100, 10, 5, 2, 3, 3);
    struct Case {
        CurrencySetup settings;
        int level;
        int win;
        int fail;
    };
    const Case cases[] = {
        // The worked example: levels 1 to 8.
        {example, 1, 100, 33},
        {example, 2, 100, 33},
        {example, 3, 110, 36},
        {example, 4, 110, 36},
        {example, 5, 125, 41},
        {example, 6, 125, 41},
        {example, 7, 145, 48},
        {example, 8, 145, 48},
        // A period of 0 fires on the first level only: the step grows once, and the reward once.
        {Settings(100, 10, 5, 0, 3, 2), 1, 110, 55},
        {Settings(100, 10, 5, 0, 3, 2), 9, 110, 55},
        {Settings(100, 10, 5, 2, 0, 2), 1, 100, 50},
        {Settings(100, 10, 5, 2, 0, 2), 3, 115, 57},
        {Settings(100, 10, 5, 2, 0, 2), 7, 145, 72},
        // No divider: a lost fight pays nothing; a negative one divides towards zero.
        {Settings(100, 10, 5, 2, 3, 0), 5, 125, 0},
        {Settings(100, 10, 5, 2, 3, -3), 1, 100, -33},
        // Before the first level nothing has grown.
        {example, 0, 100, 33},
        {example, -4, 100, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", periods " << c.settings.addLevelPeriod
                                          << "/" << c.settings.currencyPeriod);
        EXPECT_EQ(EnemyController::LevelCurrency(c.settings, c.level, false), c.win);
        EXPECT_EQ(EnemyController::LevelCurrency(c.settings, c.level, true), c.fail);
    }
}

TEST(LevelCurrency, AnyPeriodsAndLevelPayWhatWalkingTheLevelsPays) {
    // The periods mix negative, zero and positive values, equal pairs and pairs without a common
    // factor, and 60 levels take even the longest period, 7, through several rounds.
    for (int levelPeriod : {-1, 0, 1, 2, 3, 5})
        for (int currencyPeriod : {-2, 0, 1, 2, 4, 7})
            for (int level = 0; level <= 60; ++level) {
                const CurrencySetup s = Settings(250, 7, 3, levelPeriod, currencyPeriod, 4);
                SCOPED_TRACE(::testing::Message()
                             << "periods " << levelPeriod << "/" << currencyPeriod << ", level " << level);
                // ASSERT stops at the first mismatch, where EXPECT could report thousands for one
                // wrong formula.
                ASSERT_EQ(EnemyController::LevelCurrency(s, level, false), WalkedReward(s, level, false));
                ASSERT_EQ(EnemyController::LevelCurrency(s, level, true), WalkedReward(s, level, true));
            }
}

TEST(LevelCurrency, AHugeStoredLevelPaysAtOnceAndNeverMoreThanAnIntHolds) {
    const CurrencySetup s = Settings(100, 10, 5, 1, 1, 2);
    // With both periods 1 the step grows on each level from the second on, so the sum rises with
    // the square of the level and goes far beyond int. The result stops at INT_MAX.
    EXPECT_EQ(EnemyController::LevelCurrency(s, 2'000'000'000, false), INT_MAX);
    // The limit applies before the divider: half of the unlimited sum would still be above INT_MAX
    // and would have given INT_MAX here.
    EXPECT_EQ(EnemyController::LevelCurrency(s, 2'000'000'000, true), INT_MAX / 2);
    const CurrencySetup slow = Settings(100, 1, 0, 1000, -1, 1);
    // Growth falls on levels 1001, 2001 and so on up to 1,000,001, which makes 1000 steps of 1.
    // One level fewer would pay 1099.
    EXPECT_EQ(EnemyController::LevelCurrency(slow, 1'000'001, false), 100 + 1000);
}

// --- the boss in the fight ---------------------------------------------------------------------

std::shared_ptr<CharSetup> FighterSetup(float health, float damage) {
    auto setup = std::make_shared<CharSetup>();
    setup->health = health;
    setup->damage = damage;
    setup->attackSpeed = 0.5f;
    setup->adrenalinMultiplier = 1.f;
    return setup;
}

// A hero and the boss on its first frame, set up as the level's boss is. A roster, when asked for,
// comes first with the small catalogue: Hero owned (and never a boss), Shark next to win, then Pig.
struct Fight {
    // `generator`: the level deals the boss's elements; `catalogue` places the small catalogue even
    // without a roster, so the player owns its starter Fire and Stone.
    explicit Fight(std::vector<int> levelsToNewSkin = {}, bool generator = false,
                   bool withCatalogue = false) {
        // Called for its effect alone, so the player data is there before any object of the fight
        // is made.
        PlayerData::Instance();
        GameObject& heroObject = GameObject::Create("Hero");
        hero = &heroObject.AddComponent<Character>();
        hero->characterSetup = FighterSetup(100.f, 10.f);
        // The hero brings no elements: both lists are empty, not null.
        hero->Initiate(ESkin::Hero, std::make_shared<const std::vector<EElement>>(),
                       std::make_shared<std::vector<float>>());
        HeroSlot::Set(hero, static_cast<CharMovement*>(nullptr));
        // A roster needs skins to choose from, so asking for one places the catalogue too.
        if (withCatalogue || !levelsToNewSkin.empty()) inventorytest::Place(catalogue);
        // The generator and the roster are created before the boss, because its controller takes
        // elements and skin from them in the first frame.
        if (generator) GameObject::Create("ElementGenerator").AddComponent<ElementGenerator>();
        if (!levelsToNewSkin.empty()) {
            roster = &GameObject::Create("EnemiesListManager").AddComponent<EnemiesListManager>();
            roster->excludeSkins = {ESkin::Hero};
            auto setup = std::make_shared<EnemiesListSetup>();
            setup->levelsToNewSkin = std::move(levelsToNewSkin);
            roster->enemiesListSetups = {setup};
        }
        GameObject& go = GameObject::Create("Boss");
        boss = &go.AddComponent<Character>();
        boss->characterSetup = FighterSetup(150.f, 12.f);
        boss->hasRevive = false;
        look = &go.AddComponent<CharVisualManager>();
        // Pig differs from Shark, the skin a new player's roster picks first, so a test can tell
        // whether the data or the roster chose the look.
        look->defaultSkin = ESkin::Pig;
        boss->charVisualManager.Reset(look);
        controller = &go.AddComponent<EnemyController>();
        // One frame runs here so that the controller has dressed the boss and announced its health
        // before a test looks at it.
        world.Step();
    }

    // Seconds of frames.
    void Wait(float seconds) { world.Step(static_cast<int>(seconds / test::World::kFrame + 0.5f)); }

    test::World world;
    inventorytest::SmallCatalogue catalogue;
    Character* hero = nullptr;
    Character* boss = nullptr;
    CharVisualManager* look = nullptr;
    EnemyController* controller = nullptr;
    EnemiesListManager* roster = nullptr;
};

GameEventManager& Events() { return GameEventManager::Instance(); }
int Money() { return PlayerData::Instance().moneyAmountReceived.Value(); }

TEST(EnemyController, AtLoadTheBossFacesTheHeroInItsSkinWithItsElementsAndAnnouncesItsHealth) {
    struct Case {
        const char* name;
        std::vector<int> roster;  // empty: the level has no roster
        ESkin skin;
        std::vector<EElement> elements;
        std::vector<float> amounts;
    };
    // A table of {3} makes a win worth 34 pieces, so the first win completes nothing. {1} makes it
    // worth 100 and completes a skin at once.
    const Case cases[] = {
        // Without a roster it keeps its data's skin; without a generator it brings Ice and Void.
        {"no roster", {}, ESkin::Pig, {EElement::Ice, EElement::Void}, {1.f, 0.5f}},
        // A new player owns only the excluded Hero: the rotation starts with the next skin to win.
        {"roster", {3}, ESkin::Shark, {EElement::Ice, EElement::Void}, {1.f, 0.5f}},
        // The first win completes a skin: the boss wears it, bare.
        {"new skin next", {1}, ESkin::Shark, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fight f(c.roster);
        EXPECT_EQ(f.boss->CurrentState(), ECharState::Combat);
        EXPECT_TRUE(f.boss->Alive());
        EXPECT_EQ(f.look->defaultSkin, c.skin);
        // A bare boss has empty lists, not null ones. The test stops here if either is missing,
        // since the next lines dereference them.
        ASSERT_TRUE(f.look->Elements() && f.look->Amounts());
        EXPECT_EQ(*f.look->Elements(), c.elements);
        EXPECT_EQ(*f.look->Amounts(), c.amounts);
        EXPECT_EQ(Events().EnemyHealthUpdated.last(), std::make_tuple(150.f, 150.f));
        // Standing ready is not striking: nothing comes before the fight starts.
        f.world.Step(200);
        EXPECT_EQ(f.boss->Combo(), 0);
    }
}

TEST(EnemyController, TheLevelsGeneratorDealsTheBossOwnedElementsAndABossLeftWithoutAnyGetsTheFallback) {
    {
        SCOPED_TRACE("owns Fire and Stone");
        Fight f({}, true, true);
        ASSERT_TRUE(f.look->Elements());
        // The deal may hold one or two elements, so the checks fit either: owned elements only,
        // with an amount of 1 for a single one and 1 then 0.5 for a pair.
        const std::vector<EElement>& elements = *f.look->Elements();
        ASSERT_FALSE(elements.empty());
        for (EElement e : elements)
            EXPECT_TRUE(e == EElement::Fire || e == EElement::Stone) << static_cast<int>(e);
        const std::vector<float> amounts =
            elements.size() == 1 ? std::vector<float>{1.f} : std::vector<float>{1.f, 0.5f};
        EXPECT_EQ(*f.look->Amounts(), amounts);
    }
    {
        // Nothing owned is left for the boss: the generator's empty slot grows no layer.
        SCOPED_TRACE("owns nothing");
        // Without the catalogue the player owns no elements, so the generator has nothing to deal
        // and the boss falls back to Ice and Void.
        Fight f({}, true, false);
        EXPECT_EQ(*f.look->Elements(), (std::vector<EElement>{EElement::Ice, EElement::Void}));
        EXPECT_EQ(*f.look->Amounts(), (std::vector<float>{1.f, 0.5f}));
    }
}

TEST(EnemyController, OnceTheFightStartsTheBossStrikesEvery1_3Seconds) {
    Fight f;
    Events().OnCombatStarted();
    Events().OnCombatStarted();  // heard twice, still one timer
    f.Wait(1.25f);
    EXPECT_EQ(f.boss->Combo(), 0) << "the first blow comes 1.3 s after the start";
    // This ends at 1.35 s, just past the first blow; a second timer would have brought Combo to 2.
    // The next wait ends at 2.65 s, just past the blow at 2.6 s.
    f.Wait(0.1f);
    EXPECT_EQ(f.boss->Combo(), 1);
    f.Wait(1.3f);
    EXPECT_EQ(f.boss->Combo(), 2);
}

TEST(EnemyController, AHeroDownInTheFightGivesTheBossItsVictoryAndTheLevelItsFailMoney) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        bool victory;
    };
    // A hero waiting for a revive already counts as beaten: the boss celebrates and the fail money
    // is set, as after a final death. A fall leaves both the boss's state and the money alone.
    const Case cases[] = {
        {"killed for good", [] { Events().OnPlayerDead(false); }, true},
        {"waiting for a revive", [] { Events().OnReviveAvailable(); }, true},
        {"fell off the path", [] { Events().OnPlayerDead(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fight f;
        // What the run picked up is replaced by the fight's outcome.
        PlayerData::Instance().moneyAmountReceived.SetValue(37);
        Events().OnCombatStarted();
        // 60 frames are less than the 1.3 s to the first blow, so a boss that wins here has struck
        // 0 times. The boss whose hero fell keeps its timer through all 260 frames and lands three
        // blows.
        f.world.Step(60);
        c.raise();
        f.world.Step(200);
        EXPECT_EQ(f.boss->CurrentState(), c.victory ? ECharState::Result : ECharState::Combat);
        // The Fight sets up no CurrencySetup, so the default amount is paid. It is the same amount
        // that the tests of a dying boss expect for a win.
        EXPECT_EQ(Money(), c.victory ? EnemyController::kDefaultLevelCurrency : 37);
        EXPECT_EQ(PlayerData::Instance().unbankedLevelMoney.Value(),
                  c.victory ? EnemyController::kDefaultLevelCurrency : 0)
            << "kept in the store until the result screen banks it";
        // A victorious boss strikes no more; one whose hero fell goes on with its timer.
        EXPECT_EQ(f.boss->Combo(), c.victory ? 0 : 3);
    }
}

TEST(EnemyController, ARevivedHeroIsStruckAgain1_3SecondsAfterTheRevive) {
    Fight f;
    Events().OnCombatStarted();
    f.Wait(1.35f);
    ASSERT_EQ(f.boss->Combo(), 1);
    Events().OnReviveAvailable();
    f.Wait(3.f);
    EXPECT_EQ(f.boss->Combo(), 1) << "no blows while the hero waits";
    // The revive starts a full new interval: no blow at 1.25 s after it, one at 1.35 s.
    Events().OnReviveClicked(true);
    EXPECT_EQ(f.boss->CurrentState(), ECharState::Combat);
    f.Wait(1.25f);
    EXPECT_EQ(f.boss->Combo(), 1);
    f.Wait(0.1f);
    EXPECT_EQ(f.boss->Combo(), 2);
}

TEST(EnemyController, ADeclinedReviveLeavesTheBossInItsVictory) {
    Fight f;
    Events().OnCombatStarted();
    Events().OnReviveAvailable();
    Events().OnReviveClicked(false);
    f.Wait(3.f);
    // The hero went down before the first blow, and declining the revive does not start the timer
    // again.
    EXPECT_EQ(f.boss->Combo(), 0);
    EXPECT_EQ(f.boss->CurrentState(), ECharState::Result);
}

TEST(EnemyController, TheBossDyingMovesTheRosterOnThenReportsTheWinAndItsMoney) {
    // The shower keeps a reference to this list. Locals are destroyed in reverse order, so
    // declaring it before the Fight keeps it alive while the Fight is torn down.
    std::vector<NewSkinReward::Answer> offers;
    Fight f({1});  // every win a new skin
    NewSkinReward::SetShower([&](NewSkinReward::Answer answer) { offers.push_back(std::move(answer)); });
    std::vector<bool> dead;
    // Only its address matters: it is the key under which the handler is added and later removed.
    int owner = 0;
    Events().EnemyDead.Add(&owner, [&](bool isSelf) { dead.push_back(isSelf); });
    Events().OnCombatStarted();
    PlayerData::Instance().moneyAmountReceived.SetValue(37);

    // 1000 is far above the boss's 150 health, so one hit kills. The second argument comes back as
    // the flag of EnemyDead: false here, true in the test without a roster.
    f.boss->ApplyDamage(1000.f, false);
    ASSERT_EQ(offers.size(), 1u) << "the new skin is offered";
    EXPECT_TRUE(dead.empty()) << "the win waits for the offer's answer";
    EXPECT_EQ(Money(), 37);
    EXPECT_EQ(PlayerData::Instance().enemiesList.Value().back(), ESkin::Shark)
        << "the won skin joins the rotation";

    offers[0](false);
    EXPECT_EQ(dead, std::vector<bool>{false});
    EXPECT_EQ(Money(), EnemyController::kDefaultLevelCurrency);
    EXPECT_EQ(PlayerData::Instance().unbankedLevelMoney.Value(), EnemyController::kDefaultLevelCurrency);
    // The pointer moves on to Pig although the offer was answered with false.
    EXPECT_EQ(f.roster->NextSkinOnPointer(), ESkin::Pig);
    // A dead boss strikes no more.
    f.Wait(3.f);
    EXPECT_EQ(f.boss->Combo(), 0);
    // The handler refers to locals of this test, so it has to leave the shared hub before they are
    // destroyed.
    Events().EnemyDead.RemoveOwner(&owner);
}

TEST(EnemyController, WithoutARosterTheWinIsReportedAtOnce) {
    Fight f;
    std::vector<bool> dead;
    int owner = 0;
    Events().EnemyDead.Add(&owner, [&](bool isSelf) { dead.push_back(isSelf); });
    // With no roster there is no offer to wait for, so the report and the money are there as soon
    // as ApplyDamage returns.
    f.boss->ApplyDamage(1000.f, true);
    EXPECT_EQ(dead, std::vector<bool>{true});
    EXPECT_EQ(Money(), EnemyController::kDefaultLevelCurrency);
    Events().EnemyDead.RemoveOwner(&owner);
}

TEST(EnemyController, AGoneBossHearsTheHubNoMore) {
    Fight f;
    // Taken while the controller still listens. Other listeners may be counted too, so the test
    // expects exactly one fewer rather than zero.
    const std::size_t started = Events().CombatStarted.Count();
    engine::Destroy(f.controller->gameObject());
    f.world.Step();
    EXPECT_EQ(Events().CombatStarted.Count(), started - 1);
    Events().OnCombatStarted();
    // This event and the next would each set the fail money if the controller still listened, so a
    // balance of 0 covers the handlers whose counts are not read.
    Events().OnPlayerDead(false);
    Events().OnReviveAvailable();
    f.world.Step(100);
    EXPECT_EQ(Money(), 0);
}

}  // namespace
