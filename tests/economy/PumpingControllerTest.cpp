/*
 * Checks the upgrade controller from prices to purchases: what Show announces on the hub, what a
 * level-up costs and stores, how a live hero follows it, and when an advert may replace payment.
 * Most cases set the stored level, money and upgrade levels, clear the recorder, call Show and
 * compare the recorded lists. Prices are worked out before a purchase, and the purchase then pays
 * the price last worked out. The restart case builds its worlds by hand, because it needs two of
 * them over one store.
 */
#include <gtest/gtest.h>

#include "ads/OstrelManager.h"
#include "character/CharPlayerSetup.h"
#include "character/Character.h"
#include "economy/EconomyFixture.h"
#include "economy/PumpingController.h"
#include "platform/core/DateTime.h"

using economytest::EconomyTest;
using economytest::HubRecorder;
using economytest::RecordHub;
using economytest::Upgrades;
using Button = HubRecorder::Button;

namespace {

class PumpingControllerTest : public EconomyTest {
protected:
    // The recorder joins the hub here, before a test body can call Show, so no announcement is
    // missed.
    PumpingControllerTest() : controller(PlaceUpgrades({Upgrades(), Upgrades()})), hub(RecordHub()) {
        // Above the start level of 1 that both upgrades have, so both buttons are on offer.
        SetLevel(3);
    }

    // A hero on its own, with the upgrades' health and damage.
    Character& Hero() {
        // The setup is left at its defaults on purpose: with a controller in the level, Initiate
        // takes health, damage and multiplier from the upgrade curves instead.
        auto& hero = engine::GameObject::Create("Hero").AddComponent<Character>();
        hero.characterSetup = std::make_shared<CharPlayerSetup>();
        hero.Initiate(ESkin::Hero, std::make_shared<const std::vector<EElement>>(),
                      std::make_shared<std::vector<float>>());
        return hero;
    }

    PumpingController& controller;
    HubRecorder& hub;
};

TEST_F(PumpingControllerTest, TheButtonsShowThePriceOfTheNextLevel) {
    SetMoney(100000);
    // Two level-ups of 50, two of 75, then one of 100: the increment grows by 25 after each pair.
    const int damagePrices[] = {100, 150, 200, 275, 350, 450};
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        SetUpgradeLevels(level, level);
        // The recorder's lists only grow, so without this the second pass would also see the first
        // pass's buttons.
        hub.Clear();
        controller.Show();
        EXPECT_EQ(hub.shown, std::vector<bool>{true});
        // Damage is announced before health. No advert is expected, since 100000 covers both
        // prices at these levels.
        EXPECT_EQ(hub.buttons, (std::vector<Button>{{PumpingType::DAMAGE, damagePrices[level - 1], false},
                                                    {PumpingType::HEALTH, 50 + 10 * (level - 1), false}}));
        EXPECT_EQ(controller.priceDemage, damagePrices[level - 1]);
    }
}

TEST_F(PumpingControllerTest, ButtonsAppearFromTheirStartLevelsAndTheSpeedSlotIsFree) {
    auto later = Upgrades();
    later->levelStartDemage = 4;
    later->levelStartHealth = 6;
    // With 3 here a SPEED button at price 0 follows the others; with the default, as the
    // two-button lists in the other tests show, there is none.
    later->showElementsUI = 3;
    // Both places share one object, so the choice of variant cannot affect the result.
    controller.characterSetup = {later, later};
    struct Case {
        int level;
        std::vector<bool> shown;
        std::vector<Button> buttons;
    };
    // Below both start levels Show answers false and announces nothing, not even the free slot.
    // From level 4 damage appears, and from level 6 health takes its place between damage and
    // speed.
    const Case cases[] = {
        {3, {false}, {}},
        {4, {true}, {{PumpingType::DAMAGE, 100, false}, {PumpingType::SPEED, 0, false}}},
        {6,
         {true},
         {{PumpingType::DAMAGE, 100, false},
          {PumpingType::HEALTH, 50, false},
          {PumpingType::SPEED, 0, false}}},
    };
    SetMoney(100000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetLevel(c.level);
        hub.Clear();
        controller.Show();
        // Upgrades count as available from the lower of the two start levels, here 4.
        EXPECT_EQ(controller.IsPumpingAvailable(), c.level >= 4);
        EXPECT_EQ(hub.shown, c.shown);
        EXPECT_EQ(hub.buttons, c.buttons);
    }
}

TEST_F(PumpingControllerTest, ALevelUpPaysTheLastPriceStoresTheLevelAndAnswersTheIncrement) {
    SetMoney(1000);
    SetUpgradeLevels(4, 1);
    // Needed before the purchase, because SetDemage(true) pays the price worked out here: 1000 -
    // 275 leaves 725.
    controller.Show();  // damage 275, health 50
    hub.Clear();
    // Level 5 is the first of the second group of damage levels: 2 + 1 more than level 4.
    EXPECT_FLOAT_EQ(controller.SetDemage(true), 3.f);
    EXPECT_EQ(Data().GetMoney(), 725);
    EXPECT_EQ(hub.raised, std::vector<PumpingType>{PumpingType::DAMAGE});
    EXPECT_EQ(hub.shown, std::vector<bool>{false});
    // Granted by an advert: no money taken.
    EXPECT_FLOAT_EQ(controller.SetHealth(false), 20.f);
    EXPECT_EQ(Data().GetMoney(), 725);
    // Both levels are saved: a restart finds them.
    engine::PlayerPrefs::SetStore(&world.store);
    // A fresh reader on the reattached store looks past the value PlayerData holds in memory. Its
    // default would come back if the levels had not been written.
    PlayerPrefsData<PlayerData::CharInfo> stored("CharInfo", PlayerData::CharInfo{});
    EXPECT_EQ(stored.Value().levelDamage, 5);
    EXPECT_EQ(stored.Value().levelHealth, 2);
}

TEST_F(PumpingControllerTest, TheLiveHeroTakesEachBoughtLevel) {
    SetMoney(100000);
    Character& hero = Hero();
    EXPECT_FLOAT_EQ(hero.BaseDmage(), 10.f);
    EXPECT_FLOAT_EQ(hero.MaxHealth(), 100.f);
    EXPECT_FLOAT_EQ(hero.MaxDamageMult(), 3.f);
    // Through the groups of the curves: each purchase leaves the hero with the new level's value.
    for (int purchase = 1; purchase <= 5; ++purchase) {
        SCOPED_TRACE(purchase);
        // The price must be worked out again before each purchase, or the hero would pay the
        // previous level's price.
        controller.CalculatePrice(PumpingType::DAMAGE);
        controller.CalculatePrice(PumpingType::HEALTH);
        hero.SetParametrs(PumpingType::DAMAGE, true);
        hero.SetParametrs(PumpingType::HEALTH, true);
        EXPECT_FLOAT_EQ(hero.BaseDmage(), controller.GetDemage());
        EXPECT_FLOAT_EQ(hero.MaxHealth(), controller.GetHealth());
        // The hero has taken no damage, so its current health has to rise along with the maximum.
        EXPECT_FLOAT_EQ(hero.Health(), hero.MaxHealth());
    }
    EXPECT_FLOAT_EQ(hero.BaseDmage(), 10.f + 2 + 2 + 2 + 3 + 3);
    EXPECT_FLOAT_EQ(hero.MaxHealth(), 100.f + 20 + 20 + 25 + 25 + 30);
    // Five damage levels cost 1075 and five health levels 350, which leaves 98575.
    EXPECT_EQ(Data().GetMoney(), 100000 - (100 + 150 + 200 + 275 + 350) - (50 + 60 + 70 + 80 + 90));
}

TEST_F(PumpingControllerTest, WithoutTheControllerTheHeroKeepsItsOwnValues) {
    // Destroyed at once, so the hero created below finds no controller. The fixture's controller
    // reference must not be used after this line.
    engine::DestroyImmediate(controller.gameObject());
    auto setup = std::make_shared<CharPlayerSetup>();
    setup->health = 70.f;
    setup->damage = 7.f;
    setup->adrenalinMultiplier = 2.f;
    auto& hero = engine::GameObject::Create("Hero").AddComponent<Character>();
    hero.characterSetup = setup;
    hero.Initiate(ESkin::Hero, std::make_shared<const std::vector<EElement>>(),
                  std::make_shared<std::vector<float>>());
    EXPECT_FLOAT_EQ(hero.BaseDmage(), 7.f);
    EXPECT_FLOAT_EQ(hero.MaxHealth(), 70.f);
    EXPECT_FLOAT_EQ(hero.MaxDamageMult(), 2.f);
    // With no controller to ask, the purchase does nothing: damage stays at 7 and the stored level
    // at 1.
    hero.SetParametrs(PumpingType::DAMAGE, true);
    EXPECT_FLOAT_EQ(hero.BaseDmage(), 7.f);
    EXPECT_EQ(Data().charInfo.Value().levelDamage, 1);
}

TEST_F(PumpingControllerTest, TheAdvertIsOfferedOnTheDearestUnaffordableUpgradeOrOnEvery) {
    SetUpgradeLevels(3, 1);  // damage 200, health 50
    struct Case {
        int money;
        bool setAll;
        bool damageAd, healthAd;
    };
    const Case cases[] = {
        {10, false, true, false},   // both unaffordable: only the dearer one
        {10, true, true, true},     // or every one, by the variant's choice
        {100, false, true, false},  // health affordable
        {100, true, true, false},   // an affordable upgrade never offers the advert
        {500, true, false, false},  // nothing to offer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.money << (c.setAll ? " all" : " dearest"));
        auto variant = Upgrades();
        variant->setAllButtonReward = c.setAll;
        // The controller is the same one throughout; it picks up the replaced list on the next
        // Show.
        controller.characterSetup = {variant, variant};
        SetMoney(c.money);
        hub.Clear();
        controller.Show();
        ASSERT_EQ(hub.buttons.size(), 2u);
        EXPECT_EQ(hub.buttons[0].adverBT, c.damageAd);
        EXPECT_EQ(hub.buttons[1].adverBT, c.healthAd);
        // Asked directly after Show, the check must agree with the flag the button was announced
        // with.
        EXPECT_EQ(controller.SetRewardBotton(PumpingType::DAMAGE, OstrelManager::RewardPumpingDamage),
                  c.damageAd);
        EXPECT_FALSE(controller.SetRewardBotton(PumpingType::SPEED, "none"));
    }
}

TEST_F(PumpingControllerTest, AfterAnAdvertLevelUpNoAdvertUntilTheCoolDownEnds) {
    SetMoney(10);
    // A launch starts in cool-down, which the first check ends: the stored date reads as the zero date.
    EXPECT_TRUE(Data().pumpingEnabled);
    controller.Show();
    EXPECT_FALSE(Data().pumpingEnabled);
    EXPECT_GE(hub.startRewards, 1);
    EXPECT_TRUE(hub.buttons[0].adverBT);

    // SetDate marks the time of the advert, and the level-up below, taken without payment, is what
    // that advert granted.
    controller.SetDate();  // an advert granted a level
    controller.SetHealth(false);
    // These are the total seconds since the advert. The clock moves by 0, 30 and 30 to reach them,
    // and the limit itself still counts as cool-down.
    for (int seconds : {0, 30, 60}) {
        SCOPED_TRACE(seconds);
        world.clock.Advance(std::chrono::seconds(seconds == 0 ? 0 : 30));
        hub.Clear();
        controller.Show();
        EXPECT_EQ(hub.startRewards, 0);
        EXPECT_FALSE(hub.buttons[0].adverBT);
        EXPECT_FALSE(hub.buttons[1].adverBT);
    }
    world.clock.Advance(std::chrono::seconds(1));  // more than 60 seconds since the advert
    hub.Clear();
    controller.Show();
    EXPECT_EQ(hub.startRewards, 2);  // one per button checked
    EXPECT_TRUE(hub.buttons[0].adverBT);
}

TEST(PumpingControllerRestart, AfterARestartTheAdvertIsOfferedAtOnce) {
    // Outlives both worlds, standing for the saved settings on the device.
    engine::MemorySettingsStore store;
    {
        test::World world;
        // Replaces the world's own store before the SDK starts and before player data is touched,
        // so this run's saves land in the shared one.
        engine::PlayerPrefs::SetStore(&store);
        adstest::StartSdk();
        auto& controller = engine::GameObject::Create("PumpingController").AddComponent<PumpingController>();
        controller.characterSetup = {Upgrades(), Upgrades()};
        PlayerData::Instance().level.SetValue(3);
        controller.SetDate();
        controller.SetDemage(false);
        // The first run ends in the middle of its cool-down.
        EXPECT_TRUE(PlayerData::Instance().pumpingEnabled);
    }
    test::World world;
    engine::PlayerPrefs::SetStore(&store);
    adstest::StartSdk();
    auto& controller = engine::GameObject::Create("PumpingController").AddComponent<PumpingController>();
    controller.characterSetup = {Upgrades(), Upgrades()};
    PlayerData::Instance().level.SetValue(3);
    HubRecorder& hub = RecordHub();
    controller.Show();
    ASSERT_EQ(hub.buttons.size(), 2u);
    // The price is that of level 2, so the level granted before the restart was loaded.
    EXPECT_TRUE(hub.buttons[0].adverBT);  // damage 150 with no money
    // The clock was not advanced, so the cool-down ended because of the restart and not because
    // its time ran out.
    EXPECT_FALSE(PlayerData::Instance().pumpingEnabled);
}

}  // namespace
